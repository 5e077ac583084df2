// format, printf and scan.
#pragma once

namespace zorim {

class CommandBatch;

void register_format_commands(CommandBatch& batch);

}  // namespace zorim
