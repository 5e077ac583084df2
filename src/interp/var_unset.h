// Removing variables: the release routines every removal goes through (unset, clear, the forced
// removal, a frame drop and the struct and stack commands). Each ends in frame_remove; a link
// (a record with `parent`) always goes alone and never frees what its target owns.
#pragma once

#include "interp/zorim.h"

struct kv_node;

#ifdef __cplusplus
extern "C" {
#endif

/* Releases a struct variable: its member variables, its block, its member list and the record.
   0 when released; a name that is no struct with a member list gives 1 when complaining (with
   "struct unset: '%s' not found" when the variable exists), else 0. */
int zorimReleaseStruct(zorimInterpreter* interp, const char* name, int16_t complain);

#ifdef __cplusplus
}

namespace zorim {

// A plain record: payload, value, type and flags cleared, then out of its frame (a link that
// holds it sees it gone, and a write through the link brings it back plain).
void remove_record(zorimVar* var);
// An array: its table freed, type auto, const cleared, record removed.
void release_array(zorimVar* var);
// A stack variable: its stack freed, record removed.
void release_stack(zorimVar* var);
// A struct: each listed member removed, the block freed through the registry, the list
// destroyed, the record removed.
void release_struct(zorimVar* var);
// Whether a struct of the member's frame lists this record among its members.
bool is_listed_member(zorimVar* var);
// The struct of the member's frame that lists this record, and its node in the member list.
zorimVar* listing_struct(zorimVar* var, kv_node** node);
// Any record, as its type asks: a link alone, a struct whole, an array or stack with its payload;
// false (nothing done) for a member its struct lists.
bool remove_variable(zorimVar* var);
// A frame's structs with member lists, released before the frame goes.
void release_frame_structs(zorimCallFrame* frame);

}  // namespace zorim
#endif
