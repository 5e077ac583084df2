/* Tokenisers that cut a text into a new string vector (items + count, capacity == count) and the
   comparators and sort call that order a vector of strings. Each tokeniser fills an empty holder
   and returns the item count; the caller frees with string_vector_free(holder, count). */
#ifndef ZORIM_SUPPORT_TOKENISE_H
#define ZORIM_SUPPORT_TOKENISE_H

#ifdef __cplusplus
extern "C" {
#endif

int first_set_char_pos(const char* text, const char* set);

/* Runs of set chars are one separator; a leading run gives a null first item. */
int split_at_chars(const char* text, char*** holder, const char* set);
/* Every set char ends an item; empty fields are null items (also at the end). */
int split_by_char_set(const char* text, char*** holder, const char* set);
/* Cut at every occurrence of delimiter; empty fields kept as "" with keep_empty, but an empty
   last field is never an item. */
int split_string(const char* text, char*** holder, const char* delimiter, int keep_empty);
int split_string_nocase(const char* text, char*** holder, const char* delimiter);
/* Runs of set chars collapsed, no empty items at either end. */
int strtok_to_array(const char* text, char*** holder, const char* set);
/* Comma, CR and LF separate; double quotes toggle quoting and are dropped; empty fields vanish;
   limit > 0 stores at most limit fields. The holder must be empty (else 0). separators is unused. */
int split_csv_line(const char* text, char*** holder, const char* separators, int limit);
/* split_csv_line, with keep_empty: every comma ends a field, so an empty field is an item ""
   (empty lines and the LF of CR LF still make none). */
int split_csv_fields(const char* text, char*** holder, int limit, int keep_empty);

/* order 1 ascending, anything else descending; nocase compares ASCII-folded. Null items are "". */
void sort_string_array(char** array, int count, short order, short nocase);
int qsort_cmp_str(const void* a, const void* b);
int qsort_cmp_str_desc(const void* a, const void* b);
int qsort_cmp_stri(const void* a, const void* b);
int qsort_cmp_stri_desc(const void* a, const void* b);
/* Total order over doubles: NaN equals NaN and sorts after every number. */
int qsort_cmp_double(const void* a, const void* b);

#ifdef __cplusplus
}
#endif

#endif
