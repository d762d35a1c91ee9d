#include "pc/vga/vga_state.h"

#include "pc/unit_state.h"

namespace pc {
namespace {

VgaState* g_vga = nullptr;

}  // namespace

void bind_vga(VgaState* state) { g_vga = state; }

VgaState& vga_state() { return bound_state(g_vga, "VGA"); }

uint8_t* vga_memory(uint16_t segment) { return segment == kFrameSegment ? vga_state().frame : nullptr; }

}  // namespace pc
