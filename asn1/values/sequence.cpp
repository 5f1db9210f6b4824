/*
 * Holds the components of a SEQUENCE in a vector of slots that share their indexes with the
 * schema's members, root components first and extension additions after them. The typed setters
 * build a new value from the schema with CreateComponent, write the argument into it and hand it
 * to SetComponent if it was accepted, so a refused argument leaves the old component in place. The
 * functions that take a name turn it into an index and follow the same path. An empty vector is a
 * state of its own, which IsValid and Print treat apart from a vector of empty slots.
 */
#include "asn1/values/sequence.h"

#include <algorithm>

#include "asn1/values/choice.h"
#include "asn1/values/contents.h"
#include "asn1/values/enumerated.h"
#include "core/format.h"

namespace velafon {

ASN1Sequence::ASN1Sequence(const ASN1SequenceInfo& info)
    : ASN1TypeBase2(ASN1TypeInfo::Make(ASN1Kind::kSequence, &info)) {}

// A negative index, an index past the last slot and an empty slot all give null, so null alone
// does not tell an absent component from one the type lacks.
const ASN1TypeBase2* ASN1Sequence::GetComponent(int index) const {
  return HasSlot(index) ? slots_[index].get() : nullptr;
}

ASN1TypeBase2* ASN1Sequence::GetComponent(int index) {
  return HasSlot(index) ? slots_[index].get() : nullptr;
}

std::string ASN1Sequence::GetTextComponent(int index) const {
  return GetValueText(GetComponent(index));
}

// Looks at the schema and not at the slots, so it works before anything is set. A slot that holds
// an unknown addition has no schema entry and gives null here.
ASN1ValuePtr ASN1Sequence::CreateComponent(int index) const {
  const ASN1ComponentInfo* component = GetComponentInfo(index);
  return component != nullptr ? component->type->CreateValue() : nullptr;
}

void ASN1Sequence::SetComponent(int index, ASN1ValuePtr value) {
  const ASN1ComponentInfo* component = GetComponentInfo(index);
  if (component == nullptr) {
    return;
  }
  if (value) {
    // A value whose type has another shape keeps that type and is stored all the same; CheckSlots
    // reports it later as kASN1WrongType.
    value->AdoptType(component->type);
  }
  // Makes room for the whole schema at once: setting component 1 of 5 on a fresh sequence gives 5
  // slots, 4 of them empty.
  GrowTo(GetInfo().GetCount());
  slots_[index] = std::move(value);
}

ASN1ValuePtr ASN1Sequence::DetachComponent(int index) {
  return HasSlot(index) ? std::move(slots_[index]) : nullptr;
}

void ASN1Sequence::RemoveExtensions(int firstExtension) {
  // The argument counts from the first addition: with 3 root components, 1 starts at slot 4. A
  // negative argument counts as 0, which keeps root components out of reach.
  for (int index = GetInfo().GetRootCount() + std::max(firstExtension, 0); HasSlot(index);
       ++index) {
    slots_[index].reset();
  }
}

void ASN1Sequence::SetBooleanComponent(int index, bool flag) {
  SetIntegerComponent(index, flag ? 1 : 0);
}

void ASN1Sequence::SetIntegerComponent(int index, int32_t number) {
  if (ASN1ValuePtr value = CreateComponent(index); SetValueNumber(value.get(), number)) {
    SetComponent(index, std::move(value));
  }
}

// The cast gives null for a component of another kind as well as for an index without a component,
// so both end without a change.
void ASN1Sequence::SetEnumeratedComponentByIndex(int index, int itemIndex) {
  ASN1ValuePtr value = CreateComponent(index);
  auto* enumerated = dynamic_cast<ASN1Enumerated*>(value.get());
  if (enumerated != nullptr && enumerated->SetItemIndex(itemIndex)) {
    SetComponent(index, std::move(value));
  }
}

void ASN1Sequence::SetRealComponent(int index, double number) {
  if (ASN1ValuePtr value = CreateComponent(index); SetValueReal(value.get(), number)) {
    SetComponent(index, std::move(value));
  }
}

void ASN1Sequence::SetTextComponent(int index, std::string_view text) {
  if (ASN1ValuePtr value = CreateComponent(index); SetValueText(value.get(), text)) {
    SetComponent(index, std::move(value));
  }
}

void ASN1Sequence::SetNullChoiceComponent(std::string_view name, std::string_view alternative) {
  ASN1ValuePtr value = CreateComponentByName(name);
  auto* choice = dynamic_cast<ASN1Choice*>(value.get());
  // Looked up before anything is selected or stored, so an unknown alternative leaves the sequence
  // as it was.
  if (choice != nullptr && choice->IndexOf(alternative) != kASN1NoIndex) {
    choice->SelectNull(alternative);
    SetComponent(IndexOf(name), std::move(value));
  }
}

const ASN1TypeBase2* ASN1Sequence::GetComponentByName(std::string_view name) const {
  return GetComponent(IndexOf(name));
}

ASN1TypeBase2* ASN1Sequence::GetComponentByName(std::string_view name) {
  return GetComponent(IndexOf(name));
}

ASN1ValuePtr ASN1Sequence::CreateComponentByName(std::string_view name) const {
  return CreateComponent(IndexOf(name));
}

bool ASN1Sequence::IsComponentPresentByName(std::string_view name) const {
  return IsComponentPresent(IndexOf(name));
}

bool ASN1Sequence::GetBooleanComponentByName(std::string_view name) const {
  return GetIntegerComponentByName(name) != 0;
}

// An absent component and a stored zero both read as 0; IsComponentPresentByName tells them apart.
int32_t ASN1Sequence::GetIntegerComponentByName(std::string_view name) const {
  return GetValueNumber(GetComponentByName(name)).value_or(0);
}

int32_t ASN1Sequence::GetEnumeratedComponentByName(std::string_view name) const {
  return GetIntegerComponentByName(name);
}

void ASN1Sequence::SetTextComponentByName(std::string_view name, std::string_view text) {
  SetTextComponent(IndexOf(name), text);
}

// Reset brings back the state without slots, which passes here. Setting a null component does not:
// it creates the slots, and from then on an empty mandatory root slot makes the value invalid.
bool ASN1Sequence::IsValid() const {
  if (!ASN1TypeBase2::IsValid()) {
    return false;
  }
  const auto isValid = [](const ASN1ValuePtr& value) { return !value || value->IsValid(); };
  // Nothing counts as missing until the first component is set.
  return slots_.empty() ||
         (std::ranges::all_of(GetInfo().GetMembers(), &ASN1ComponentInfo::IsValid) &&
          CheckSlots() == kASN1Ok && std::ranges::all_of(slots_, isValid));
}

// Walks the schema's members, so slots of unknown additions are not looked at. An absent addition
// is accepted even when it is not optional, because a sender with an older schema could not have
// supplied it.
ASN1Status ASN1Sequence::CheckSlots() const {
  const ASN1SequenceInfo& info = GetInfo();
  for (int index = 0; const ASN1ComponentInfo& component : info.GetMembers()) {
    const ASN1TypeBase2* value = GetComponent(index);
    if (value == nullptr && index < info.GetRootCount() && !component.MayBeAbsent()) {
      return kASN1ValueMissing;
    }
    if (value != nullptr && !value->GetType().IsEqual(*component.type)) {
      return kASN1WrongType;
    }
    ++index;
  }
  return kASN1Ok;
}

void ASN1Sequence::Assign(const ASN1TypeBase2& other) {
  const auto* source = other.As<ASN1Sequence>();
  // Compares the addresses of the schemas, not their contents. Values built on two equal but
  // separate schema objects are not copied, and the target keeps its slots.
  if (source != nullptr && &source->GetInfo() == &GetInfo()) {
    slots_ = CloneMembers(source->slots_);
  }
}

void ASN1Sequence::Print(std::string& text, size_t indent, size_t step) const {
  const ASN1SequenceInfo& info = GetInfo();
  // Unknown additions can take the used slots past the schema's count. With 2 root components, 4
  // in the schema and 5 slots used, this prints 2 lines, the "..." marker and 3 more lines.
  const int count = slots_.empty() ? 0 : std::max(info.GetCount(), GetUsedSlotCount());
  const auto endLine = [&](bool moreFollows) {
    text += moreFollows ? "," : "";
    PrintLineBreak(text, indent);
  };

  text += Format("SEQUENCE (%s) = {", info.GetName());
  endLine(false);
  int index = 0;
  for (; index < std::min(count, info.GetRootCount()); ++index) {
    PrintSlot(text, index, indent, step);
    endLine(info.IsExtensible() || index + 1 < count);
  }
  if (info.IsExtensible()) {
    text.append(step, ' ').append("...");
    endLine(index < count);
  }
  for (; index < count; ++index) {
    PrintSlot(text, index, indent, step);
    endLine(index + 1 < count);
  }
  text += '}';
}

// The line already starts with `indent` spaces from the previous line break, so one step is added
// here. The nested value gets the sum, which lines up its closing brace with the component's name.
void ASN1Sequence::PrintSlot(std::string& text, int index, size_t indent, size_t step) const {
  text.append(step, ' ');
  if (const ASN1ComponentInfo* component = GetComponentInfo(index)) {
    text += Format("%s %s%s", component->name, component->isOptional ? "OPTIONAL " : "",
                   component->hasDefault ? "DEFAULT " : "");
  } else {
    text += "<unknown extension> ";
  }
  if (const ASN1TypeBase2* value = GetComponent(index)) {
    value->Print(text, indent + step, step);
  } else {
    text += "<absent>";
  }
}

// Slots holding A, null, C, null give 3: gaps before the last value count, empty slots at the end
// do not. PerEncode relies on this to leave out unused additions.
int ASN1Sequence::GetUsedSlotCount() const {
  auto count = static_cast<int>(slots_.size());
  while (count > 0 && !slots_[count - 1]) {
    --count;
  }
  return count;
}

// Never shrinks, so setting a known component keeps the unknown additions stored behind it.
void ASN1Sequence::GrowTo(int slotCount) {
  slots_.resize(std::max<size_t>(slots_.size(), slotCount));
}

}  // namespace velafon
