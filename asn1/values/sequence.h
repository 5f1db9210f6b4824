#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "asn1/types/sequence_info.h"
#include "asn1/values/value.h"

namespace velafon {

/// A SEQUENCE value: a slot for each component, empty when the component is absent. Slots beyond
/// the schema's components hold a newer peer's additions as `ASN1OpenType` values. Setting a
/// component that the type lacks, or one that cannot hold the argument, changes nothing; reading
/// one gives null, zero or an empty text.
class ASN1Sequence final : public ASN1TypeBase2 {
 public:
  explicit ASN1Sequence(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  explicit ASN1Sequence(const ASN1SequenceInfo& info);

  const ASN1SequenceInfo& GetInfo() const { return *GetType().GetSequenceInfo(); }
  int IndexOf(std::string_view name) const { return GetInfo().IndexOf(name); }
  const ASN1ComponentInfo* GetComponentInfo(int index) const { return GetInfo().GetMember(index); }
  /// There are no slots until a component is set or the value is decoded.
  std::span<const ASN1ValuePtr> GetSlots() const { return slots_; }

  const ASN1TypeBase2* GetComponent(int index) const;
  ASN1TypeBase2* GetComponent(int index);
  bool IsComponentPresent(int index) const { return GetComponent(index) != nullptr; }
  std::string GetTextComponent(int index) const;

  /// A new value that is not stored yet.
  ASN1ValuePtr CreateComponent(int index) const;
  /// A null value makes the component absent.
  void SetComponent(int index, ASN1ValuePtr value);
  ASN1ValuePtr DetachComponent(int index);
  /// Empties the slots of the extension additions from the given one on.
  void RemoveExtensions(int firstExtension);

  void SetBooleanComponent(int index, bool flag);
  void SetIntegerComponent(int index, int32_t number);
  void SetEnumeratedComponent(int index, int32_t number) { SetIntegerComponent(index, number); }
  void SetEnumeratedComponentByIndex(int index, int itemIndex);
  void SetRealComponent(int index, double number);
  void SetTextComponent(int index, std::string_view text);
  void SetNullChoiceComponent(std::string_view name, std::string_view alternative);

  const ASN1TypeBase2* GetComponentByName(std::string_view name) const;
  ASN1TypeBase2* GetComponentByName(std::string_view name);
  ASN1ValuePtr CreateComponentByName(std::string_view name) const;
  bool IsComponentPresentByName(std::string_view name) const;
  bool GetBooleanComponentByName(std::string_view name) const;
  int32_t GetIntegerComponentByName(std::string_view name) const;
  int32_t GetEnumeratedComponentByName(std::string_view name) const;
  void SetTextComponentByName(std::string_view name, std::string_view text);

  void Reset() override { slots_.clear(); }
  bool IsValid() const override;
  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

 private:
  bool HasSlot(int index) const { return index >= 0 && index < std::ssize(slots_); }
  /// The number of slots up to the last one that is filled.
  int GetUsedSlotCount() const;
  void GrowTo(int slotCount);
  ASN1Status StoreDecoded(int index, ASN1Result<ASN1ValuePtr> decoded);
  /// Whether the slots are filled as the schema asks, without looking inside their values.
  ASN1Status CheckSlots() const;

  ASN1Status PerDecodeComponents(ASN1PerInputStream& stream);
  ASN1Status PerDecodeRoot(ASN1PerInputStream& stream);
  ASN1Status PerDecodeAdditions(ASN1PerInputStream& stream);
  ASN1Status PerEncodeRoot(ASN1PerOutputStream& stream) const;
  ASN1Status PerEncodeAdditions(ASN1PerOutputStream& stream) const;
  void PrintSlot(std::string& text, int index, size_t indent, size_t step) const;

  std::vector<ASN1ValuePtr> slots_;
};

}  // namespace velafon
