// Points the viewer's issue accessors at an image for as long as the scope
// lives, so that the builder reads images exactly as the viewer does.
#pragma once

#include <cstdint>

#include "viewer/core/issue_data.h"

namespace builder {

class IssueView {
 public:
  explicit IssueView(const uint8_t* image) : saved_(Issue) {
    // The accessors only read, apart from the in-memory fields the viewer
    // changes at run time, which the builder never calls.
    Issue = reinterpret_cast<IssueImage*>(const_cast<uint8_t*>(image));
  }
  ~IssueView() { Issue = saved_; }
  IssueView(const IssueView&) = delete;
  IssueView& operator=(const IssueView&) = delete;

 private:
  IssueImage* saved_;
};

}  // namespace builder
