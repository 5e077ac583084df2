/* Plain-text toolkit: 1-based search (0 = not found), ASCII case folding, in-place trimming and
   editing, counting, bracket matching, replacement and "*"/"?" wildcard matching.
   Every routine accepts null texts and answers 0 or hands its first argument back unchanged. */
#ifndef ZORIM_SUPPORT_STRSEARCH_H
#define ZORIM_SUPPORT_STRSEARCH_H

#ifdef __cplusplus
extern "C" {
#endif

/* Search: text first, then what is looked for; answers are 1-based positions, 0 for none. */
int strpos(const char* text, const char* sub);
int strpos_ci(const char* text, const char* sub);
int strrpos(const char* text, const char* sub);
int strrpos_ci(const char* text, const char* sub);
int chrpos(const char* text, char c);
int chrpos_ci(const char* text, char c);
int chrrpos(const char* text, char c);
int chrpos_any(const char* text, const char* set);
int chrrpos_any(const char* text, const char* set);
int chrpos_any_ci(const char* text, const char* set);
int chrrpos_any_ci(const char* text, const char* set);

/* Chars and lengths. Folding and classes touch ASCII only; bytes above 127 are in no class. */
char upper_char(char c);
char lower_char(char c);
int is_space_char(char c);
int is_operator_char(const char* text);
int is_all_alnum(const char* text);
int is_all_alpha(const char* text);
int strlen_max(const char* text, int n);
int count_char(const char* text, char c);
int count_any(const char* text, const char* set);
int count_any_ci(const char* text, const char* set);
int bracket_balance(const char* text, const char* open_text, const char* close_text);
int match_bracket(const char* text, char open, char close);
int match_bracket_or_zero(const char* text, char open, char close);
void print_char_run(char c, int n, int newline);

/* ASCII case-insensitive equality of whole texts and of the first n bytes (0 = equal);
   answers like strcmp with both sides folded to lower case. */
int stricmp_ascii(const char* a, const char* b);
int strnicmp_ascii(const char* a, const char* b, int n);

/* In-place editing: each returns its text argument; null or empty texts come back untouched. */
char* strdel_first(char* text, int n, char fill);
char* undouble_char(char* text, char c);
char* drop_first_if_in_set(char* text, const char* set);
char* drop_last_if_in_set(char* text, const char* set);
char* strip_leading_set(char* text, const char* set);
char* strip_trailing_set(char* text, const char* set);
char* strip_leading_char(char* text, char c);
char* strip_trailing_char(char* text, char c);
char* trim_set(char* text, const char* set);
char* replace_char(char* text, char from, char to);
char* replace_set_chars(char* text, const char* set, char to);

/* Replacement in a fixed buffer of capacity bytes, on a heap string, or everywhere. */
char* replace_first_ci(char* buffer, int capacity, const char* key, const char* text);
char* replace_first_checked(char* buffer, int capacity, const char* key, const char* text);
int replace_first_ci_heap(char** holder, const char* key, const char* text);
char* replaces_all(char* buffer, const char* key, const char* text, int nocase);
char* replaces_all_dynamic(char** holder, const char* key, const char* text);

/* Whole-text match of "*" (any run) and "?" (any one char); nocase folds ASCII letters. */
int wildcard_match(const char* text, const char* pattern, int nocase);

#ifdef __cplusplus
}
#endif

#endif
