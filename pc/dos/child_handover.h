// What every way of running a child program shares (a process on Linux, a
// program the web page carries): its argument vector, and the hand-over of
// the screen and the host around its run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::dos {

// The host file a DOS path to a program names: kDosOk with `resolved`, or
// the DOS error (an empty path or no such file, a path that cannot be).
uint16_t resolve_child_program(const std::string& path, std::string& resolved);

// argv for `program` and its `count` words, ending in a null; it points
// into `program` and `words`, which must outlive it.
std::vector<char*> child_argv(const std::string& program, std::string* words, int count);

// Before the child: output flushed, the screen presented and published as
// this program left it, the host lent to the child.
struct ChildHandover {
  unsigned exits_before = 0;
};
ChildHandover hand_over_to_child();

// After it: a child that shared the screen and ended on it leaves its last
// screen to this program (otherwise it wrote on the terminal itself); the
// host comes back.
void take_back_from_child(const ChildHandover& handover);

}  // namespace pc::dos
