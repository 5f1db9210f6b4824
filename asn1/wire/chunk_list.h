#pragma once

#include <cstddef>
#include <vector>

#include "platform/bytes.h"

namespace velafon {

using ASN1Chunk = Bytes;

/// Long contents held as the fragments in which aligned PER sends them (X.691 10.9.3.8).
class ASN1ChunkList {
 public:
  void Clear() { chunks_.clear(); }

  /// Cuts the octets into fragments of 64K, 48K, 32K or 16K and a remainder below 16K, if any.
  void SetData(ByteView data);
  void AppendChunk(ASN1Chunk chunk) { chunks_.push_back(std::move(chunk)); }

  /// Null when there is no such chunk.
  const ASN1Chunk* GetChunk(size_t index) const;
  const std::vector<ASN1Chunk>& GetChunks() const { return chunks_; }
  size_t GetTotalLength() const;
  Bytes GetContiguousCopy() const;

 private:
  std::vector<ASN1Chunk> chunks_;
};

}  // namespace velafon
