/* The embedding example's console writer, and the heap-check reporter of the older command set. */
#ifndef ZORIM_SUPPORT_CONSOLE_WRITER_H
#define ZORIM_SUPPORT_CONSOLE_WRITER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Writes text to the console (opening it when needed) with SafeWriteFile; a fault inside is shown
   as "Error: Exception in Writes" on stderr. Always 0. */
int Writes(const char* text);

/* Reports a damaged heap as "checkheap@Line %i: " and the kind of damage. glibc offers no walk over
   its heap, so this always finds it sound and prints nothing; the sanitizer build catches the
   damage itself where it happens. */
void checkheap(int line);

#ifdef __cplusplus
}
#endif

#endif
