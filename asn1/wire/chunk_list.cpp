/*
 * Cuts long contents into pieces that one PER length determinant each can announce, and joins them
 * again on request.
 */
#include "asn1/wire/chunk_list.h"

#include "asn1/wire/per.h"

namespace velafon {

void ASN1ChunkList::SetData(ByteView data) {
  Clear();
  while (!data.empty()) {
    // 100000 octets become chunks of 65536, 32768 and 1696. An exact multiple of 16384 leaves no
    // empty chunk at the end.
    const ByteView fragment = data.first(PerFirstFragment(data.size()).count);
    chunks_.emplace_back(fragment.begin(), fragment.end());
    data = data.subspan(fragment.size());
  }
}

const ASN1Chunk* ASN1ChunkList::GetChunk(size_t index) const {
  return index < chunks_.size() ? &chunks_[index] : nullptr;
}

size_t ASN1ChunkList::GetTotalLength() const {
  size_t total = 0;
  for (const ASN1Chunk& chunk : chunks_) {
    total += chunk.size();
  }
  return total;
}

Bytes ASN1ChunkList::GetContiguousCopy() const {
  Bytes joined;
  joined.reserve(GetTotalLength());
  for (const ASN1Chunk& chunk : chunks_) {
    joined.insert(joined.end(), chunk.begin(), chunk.end());
  }
  return joined;
}

}  // namespace velafon
