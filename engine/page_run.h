#pragma once
// A run: the stretch of source characters that one row of the lexer's table
// takes without looking at them one by one (a comment's body, the text
// between tokens), joined with a page writer's escapes. Every kind of page
// makes its runs with its own makeRun and reads them in its own putRun; the
// lexer only hands them over.

#include <array>

// Which bytes end a run: true for each.
using RunStops = std::array<bool, 256>;

// For each byte, the text it becomes, so that putRun copies every byte the
// same way, with no branch on whether it is escaped (in a comment, every
// space is).
struct PageRun {
  // The byte's text in the first `length` bytes, copied 16 bytes at a time.
  // An escape longer than this is no fault: it goes out of line instead.
  struct Entry {
    char bytes[15];
    unsigned char length;
  };
  // Lengths that are not a text: the end of the run, and an escape longer
  // than an entry holds (the marked characters).
  static constexpr unsigned char Stop = 0;
  static constexpr unsigned char Long = 255;
  Entry entries[256];
};
