// A hand-made issue for the tests: an image of its own, with lines appended
// as raw stored bytes, for the readers to be handed.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "viewer/core/issue_data.h"

class IssueFixture {
 public:
  explicit IssueFixture(bool dictionary = true) : image_(new IssueImage) {
    std::memset(image_->Index, kUnusedFill, sizeof image_->Index);
    std::memset(image_->Text1, kBlockPadding, sizeof image_->Text1);
    std::memset(image_->Text2, kBlockPadding, sizeof image_->Text2);
    Index(kBlockCountOffset) = 2;
    Index(kDictionaryFlagOffset) = dictionary ? 1 : 0;
    Word(kBlockEndOffset, 0);
    Word(kBlockEndOffset + 2, 0);
    Word(kLineCountOffset, 0);
  }
  IssueFixture(const IssueFixture&) = delete;
  IssueFixture& operator=(const IssueFixture&) = delete;

  IssueImage& Image() { return *image_; }
  IssueBlocks Blocks() const { return BlocksOf(*image_); }

  uint8_t& Index(int offset) { return image_->Index[offset]; }
  void Word(int offset, uint16_t value) {
    image_->Index[offset] = static_cast<uint8_t>(value);
    image_->Index[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  uint8_t* Block(int b) { return b == 1 ? image_->Text1 : image_->Text2; }

  // Appends a line of stored bytes (its 0Dh included by the caller) to the
  // current block and returns its number.
  int AddLine(const std::vector<uint8_t>& stored) {
    int& used = inSecond_ ? used2_ : used1_;
    std::memcpy(Block(inSecond_ ? 2 : 1) + used, stored.data(), stored.size());
    return AddLineAt(used, static_cast<int>(stored.size()));
  }
  int AddText(const char* text) {
    std::vector<uint8_t> bytes(text, text + std::strlen(text));
    bytes.push_back(0x0D);
    return AddLine(bytes);
  }

  // Adds a line whose table entry is `offset`, whatever the bytes there.
  int AddLineAt(int offset, int size) {
    int& used = inSecond_ ? used2_ : used1_;
    ++lines_;
    Word(kLineTableOffset + 2 * (lines_ - 1), static_cast<uint16_t>(offset));
    Word(kLineCountOffset, static_cast<uint16_t>(lines_));
    Word(kBlockEndOffset + 2, static_cast<uint16_t>(lines_));
    if (!inSecond_) Word(kBlockEndOffset, static_cast<uint16_t>(lines_));
    used = offset + size;
    return lines_;
  }

  // Lines added from now on go to the second text block.
  void StartSecondBlock() { inSecond_ = true; }

 private:
  std::unique_ptr<IssueImage> image_;
  int used1_ = 0, used2_ = 0, lines_ = 0;
  bool inSecond_ = false;
};
