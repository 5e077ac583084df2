// Listings of the interpreter's state and script assertions: assert, checkheap, explain, expand,
// vars, walk and dumpmem.
#pragma once

namespace zorim {

class CommandBatch;

// Adds the family's commands and gives the single-step prompt its variable listing.
void register_state_listing_commands(CommandBatch& batch);

}  // namespace zorim
