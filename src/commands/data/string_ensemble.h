// The `string` ensemble.
#pragma once

namespace zorim {

class CommandBatch;
class Ensemble;

// The subcommand table of `string`: families that land later attach their rows' handlers here
// (`slice`, `match`, `map`, `to_wchar`); until then those rows answer as unknown subcommands.
Ensemble& string_ensemble();

void register_string_ensemble_commands(CommandBatch& batch);

}  // namespace zorim
