// The HTTP client command `http`.
#pragma once

namespace zorim {

class CommandBatch;

void register_http_commands(CommandBatch& batch);

}  // namespace zorim
