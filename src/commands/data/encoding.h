// Encoding commands: md5, md5_file, base64, binary, encrypt, decrypt and the UTF-16 commands.
#pragma once

#include "interp/zorim.h"

// `md5_file path`: the file's MD5 text, "0" when it cannot be read; `file md5` runs it.
int32_t zorimCommandMd5File(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_encoding_commands(CommandBatch& batch);

}  // namespace zorim
