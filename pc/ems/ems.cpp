#include "pc/ems/ems.h"

#include <cstring>

#include "pc/unit_state.h"

namespace pc {
namespace {

EmsState* g_ems = nullptr;

EmsState& state() { return bound_state(g_ems, "expanded memory manager"); }

int page_count(const EmsHandleState& h) { return static_cast<int>(h.pages.size() / kEmsPageBytes); }

bool valid_handle(uint16_t handle) {
  return handle > 0 && handle < kEmsMaxHandles && state().handles[handle].open;
}

uint8_t* frame_slot(int physical) { return state().frame + physical * kEmsPageBytes; }

// Writes the frame's copy of a physical page back to its logical page.
void flush_slot(int physical) {
  EmsMapping& m = state().mapped[physical];
  if (m.handle == 0 || !valid_handle(m.handle)) return;
  EmsHandleState& h = state().handles[m.handle];
  std::memcpy(h.pages.data() + static_cast<size_t>(m.page) * kEmsPageBytes, frame_slot(physical), kEmsPageBytes);
}

void map_slot(int physical, uint16_t handle, uint16_t page) {
  flush_slot(physical);
  EmsMapping& m = state().mapped[physical];
  if (page == kEmsUnmapped) {
    m = EmsMapping();
    return;
  }
  const EmsHandleState& h = state().handles[handle];
  std::memcpy(frame_slot(physical), h.pages.data() + static_cast<size_t>(page) * kEmsPageBytes, kEmsPageBytes);
  m.handle = handle;
  m.page = page;
}

uint8_t allocate(uint16_t pages, uint16_t& handle) {
  EmsState& s = state();
  if (pages == 0) return kEmsZeroPages;
  if (pages > ems_total_pages()) return kEmsMoreThanTotal;
  if (pages > ems_total_pages() - s.pages_in_use) return kEmsNotEnoughFree;
  for (uint16_t h = 1; h < kEmsMaxHandles; ++h)
    if (!s.handles[h].open) {
      s.handles[h] = EmsHandleState();
      s.handles[h].open = true;
      s.handles[h].pages.assign(static_cast<size_t>(pages) * kEmsPageBytes, 0);
      s.pages_in_use += pages;
      handle = h;
      return kEmsOk;
    }
  return kEmsNoHandles;
}

uint8_t map(uint8_t physical, uint16_t handle, uint16_t page) {
  EmsState& s = state();
  if (!valid_handle(handle)) return kEmsInvalidHandle;
  if (physical >= kEmsPhysicalPages) return kEmsBadPhysicalPage;
  if (page != kEmsUnmapped && page >= page_count(s.handles[handle])) return kEmsPageOutOfRange;
  if (s.maps_before_failure == 0) return kEmsInternalError;
  if (s.maps_before_failure > 0) --s.maps_before_failure;
  map_slot(physical, handle, page);
  return kEmsOk;
}

uint8_t release(uint16_t handle) {
  EmsState& s = state();
  if (!valid_handle(handle)) return kEmsInvalidHandle;
  for (EmsMapping& m : s.mapped)
    if (m.handle == handle) m = EmsMapping();  // its pages are gone: nothing to write back
  s.pages_in_use -= page_count(s.handles[handle]);
  s.handles[handle] = EmsHandleState();
  return kEmsOk;
}

uint8_t save_map(uint16_t handle) {
  EmsState& s = state();
  if (!valid_handle(handle)) return kEmsInvalidHandle;
  EmsHandleState& h = s.handles[handle];
  if (h.has_saved_map) return kEmsMapAlreadySaved;
  std::memcpy(h.saved, s.mapped, sizeof h.saved);
  h.has_saved_map = true;
  return kEmsOk;
}

uint8_t restore_map(uint16_t handle) {
  EmsState& s = state();
  if (!valid_handle(handle)) return kEmsInvalidHandle;
  EmsHandleState& h = s.handles[handle];
  if (!h.has_saved_map) return kEmsNoSavedMap;
  for (int p = 0; p < kEmsPhysicalPages; ++p) {
    const EmsMapping& want = h.saved[p];
    bool still_there = want.handle == 0 || valid_handle(want.handle);
    map_slot(p, still_there ? want.handle : 0, still_there ? want.page : kEmsUnmapped);
  }
  h.has_saved_map = false;
  return kEmsOk;
}

}  // namespace

void bind_ems(EmsState* state) { g_ems = state; }

bool ems_present() { return state().total_kb > 0; }

int ems_total_pages() { return state().total_kb / 16; }

uint8_t* ems_frame(uint16_t segment) {
  if (!ems_present() || segment != kEmsFrameSegment) return nullptr;
  return state().frame;
}

void ems_fail_maps_after(int successful_maps) { state().maps_before_failure = successful_maps; }

void int67(Regs& r) {
  if (!ems_present()) {
    r.ah = kEmsUnknownFunction;  // nothing answers: the vector leads nowhere useful
    return;
  }
  uint16_t handle = r.dx();
  uint8_t status = kEmsOk;
  switch (r.ah) {
    case 0x40:
      break;
    case 0x41:
      r.set_bx(kEmsFrameSegment);
      break;
    case 0x42:
      r.set_bx(static_cast<uint16_t>(ems_total_pages() - state().pages_in_use));
      r.set_dx(static_cast<uint16_t>(ems_total_pages()));
      break;
    case 0x43:
      status = allocate(r.bx(), handle);
      if (status == kEmsOk) r.set_dx(handle);
      break;
    case 0x44:
      status = map(r.al, handle, r.bx());
      break;
    case 0x45:
      status = release(handle);
      break;
    case 0x46:
      r.al = 0x40;
      break;
    case 0x47:
      status = save_map(handle);
      break;
    case 0x48:
      status = restore_map(handle);
      break;
    default:
      status = kEmsUnknownFunction;
  }
  r.ah = status;
}

}  // namespace pc
