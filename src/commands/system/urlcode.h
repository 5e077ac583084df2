// Percent coding of form text: `urlencode` and `urldecode`.
#pragma once

#include <string>
#include <string_view>

namespace zorim {

class CommandBatch;

// A space becomes '+', letters, digits and "$-_.!*'()," stay, every other byte becomes "%XX".
std::string url_encode(std::string_view text);
// '+' becomes a space and "%XX" its byte; a '%' without two hex digits after it stays as it is.
// A decoded 0 byte ends the text.
std::string url_decode(std::string_view text);

void register_url_coding_commands(CommandBatch& batch);

}  // namespace zorim
