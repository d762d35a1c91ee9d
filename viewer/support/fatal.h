// The end of the program when the heap of the memory block cannot give what
// a support unit needs: the terminal is given back first, then the message.
#pragma once

// Exit status of that end.
constexpr int OutOfMemoryExitCode = 1;

[[noreturn]] void FatalOutOfMemory();
