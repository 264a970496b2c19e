#pragma once
// Bytes that never change, held once for everyone who holds them: a copy
// shares them, and a part of them (a picture's block in the file it was read
// from) is a view that keeps the whole alive rather than a copy of it. A
// lesson whose background is most of its file then holds the file once
// instead of twice. A holder that wants other bytes assigns them anew.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace io {

class SharedBytes {
 public:
  SharedBytes() = default;
  // Takes the bytes, without copying them (and from a vector that stays,
  // a copy): bytes held as a vector are assigned as they were.
  SharedBytes(std::vector<uint8_t>&& bytes) {
    auto whole = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    whole_ = view_ = *whole;
    owner_ = std::move(whole);
  }
  SharedBytes(const std::vector<uint8_t>& bytes) : SharedBytes(std::vector<uint8_t>(bytes)) {}
  SharedBytes(std::initializer_list<uint8_t> bytes) : SharedBytes(std::vector<uint8_t>(bytes)) {}
  // Bytes another holder keeps: `owner` keeps `bytes` alive and unchanged
  // for as long as any view of them lives (a courseware's download, shared
  // by the controls of a page), so that parts of them are views, not copies.
  SharedBytes(std::shared_ptr<const void> owner, std::span<const uint8_t> bytes)
      : owner_(std::move(owner)), whole_(bytes), view_(bytes) {}
  // Shared by a copy; a move leaves none behind (no view without its storage).
  SharedBytes(const SharedBytes&) = default;
  SharedBytes& operator=(const SharedBytes&) = default;
  SharedBytes(SharedBytes&& other) noexcept
      : owner_(std::move(other.owner_)),
        whole_(std::exchange(other.whole_, {})),
        view_(std::exchange(other.view_, {})) {}
  SharedBytes& operator=(SharedBytes&& other) noexcept {
    owner_ = std::move(other.owner_);
    whole_ = std::exchange(other.whole_, {});
    view_ = std::exchange(other.view_, {});
    return *this;
  }
  // A copy of `bytes`, which need not stay.
  static SharedBytes CopyOf(std::span<const uint8_t> bytes) {
    return SharedBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  // `count` bytes from `offset`, sharing these bytes' storage; the caller
  // has checked that they lie within them.
  SharedBytes Part(size_t offset, size_t count) const {
    SharedBytes part;
    part.owner_ = owner_;
    part.whole_ = whole_;
    part.view_ = view_.subspan(offset, count);
    return part;
  }
  // The bytes in storage of their own: a copy of a part, which lets go of
  // the rest of its whole.
  SharedBytes Alone() const { return Holds() > size() ? CopyOf(view_) : *this; }

  const uint8_t* data() const { return view_.data(); }
  size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  const uint8_t* begin() const { return view_.data(); }
  const uint8_t* end() const { return view_.data() + view_.size(); }
  uint8_t operator[](size_t i) const { return view_[i]; }
  // (A std::span<const uint8_t> or a vector is made of them as of any
  // contiguous range.)
  void clear() { *this = SharedBytes(); }

  // What the storage these bytes keep alive holds, themselves included.
  size_t Holds() const { return whole_.size(); }

  // Tells later whether bytes are these very ones, without keeping them
  // alive: while their storage lives it holds them unchanged and nothing
  // else can stand at their place, so a holder that still has them needs
  // no second look at their content.
  class Mark {
   public:
    Mark() = default;
    explicit Mark(const SharedBytes& bytes) : owner_(bytes.owner_), view_(bytes.view_) {}
    bool Is(const SharedBytes& bytes) const {
      const std::shared_ptr<const void> owner = owner_.lock();
      return owner && owner == bytes.owner_ && view_.data() == bytes.data() && view_.size() == bytes.size();
    }

   private:
    std::weak_ptr<const void> owner_;
    std::span<const uint8_t> view_;
  };

  friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
    return a.size() == b.size() && (a.data() == b.data() || std::equal(a.begin(), a.end(), b.begin()));
  }

 private:
  std::shared_ptr<const void> owner_;
  std::span<const uint8_t> whole_;
  std::span<const uint8_t> view_;
};

}  // namespace io
