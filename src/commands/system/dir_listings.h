// Directory listings: ls and glob.
#pragma once

namespace zorim {

class CommandBatch;

void register_listing_commands(CommandBatch& batch);

}  // namespace zorim
