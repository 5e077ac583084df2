// This user's clipboard for Zorim programs: one file every Zorim program of the user shares.
// A terminal never hands out what other programs copied, so only Zorim's own text can be read back.
#ifndef ZORIM_PLATFORM_CLIPBOARD_STORE_H
#define ZORIM_PLATFORM_CLIPBOARD_STORE_H

#include <optional>
#include <string>
#include <string_view>

namespace zplat {

// The store's path: $XDG_RUNTIME_DIR/zorim-clipboard, else zorim-<uid>/clipboard in the temp folder.
std::string clipboard_store_path();
// The stored text; nothing when the store is empty, missing or refused (a link, a folder, not ours).
std::optional<std::string> clipboard_read();
// Replaces the stored text atomically (an empty text empties the store); false on failure.
bool clipboard_write(std::string_view text);
// Removes the store; true when it is gone afterwards.
bool clipboard_remove();

// Test seam: a non-null path replaces the store's path until cleared with null.
void set_clipboard_store_override(const char* path);

}  // namespace zplat

#endif
