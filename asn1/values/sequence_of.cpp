/*
 * Implements the list behind both SEQUENCE OF and SET OF, which differ here in the type's kind and
 * the printed word. Elements can be null while a list is being built, but IsValid and both
 * encoders refuse such gaps. Values set by a caller are offered the list's element type, and
 * decoded ones are created from it, so that constraints on the element type reach the elements.
 * PER handles the elements in the runs that the fragment helpers hand out, while BER uses the
 * member helpers of the base class.
 */
#include "asn1/values/sequence_of.h"

#include <algorithm>

#include "asn1/values/per_size.h"
#include "asn1/wire/ber.h"
#include "core/format.h"

namespace velafon {
namespace {

// Copies the element type into an object that the list type shares, so the caller's own need not
// outlive the call.
ASN1TypePtr MakeListType(const ASN1TypeInfo& elementType,
                         std::optional<ASN1RangeConstraint> size = {}) {
  return ASN1TypeInfo::Make(ASN1Kind::kSequenceOf,
                            std::make_shared<const ASN1TypeInfo>(elementType), size);
}

}  // namespace

ASN1SequenceOf::ASN1SequenceOf(const ASN1TypeInfo& elementType)
    : ASN1TypeBase2(MakeListType(elementType)) {}

ASN1SequenceOf::ASN1SequenceOf(const ASN1TypeInfo& elementType, uint32_t lower, uint32_t upper)
    : ASN1TypeBase2(MakeListType(elementType, ASN1RangeConstraint{lower, upper})) {}

// A gap inside the list gives null too, so null does not mark the end; compare with GetCount for
// that.
const ASN1TypeBase2* ASN1SequenceOf::GetElement(size_t index) const {
  return index < elements_.size() ? elements_[index].get() : nullptr;
}

void ASN1SequenceOf::SetElement(size_t index, ASN1ValuePtr value) {
  if (value) {
    value->AdoptType(GetType().GetInnerType());
  }
  // Taking the larger size lets a low index replace an element without cutting off the rest.
  // Setting index 4 in a list of 2 makes it 5 long, with null at 2 and 3.
  elements_.resize(std::max(elements_.size(), index + 1));
  elements_[index] = std::move(value);
}

// Finds the element by its address, not by equal contents. The elements behind it move down by
// one, so indexes taken earlier no longer fit.
ASN1ValuePtr ASN1SequenceOf::RemoveElement(const ASN1TypeBase2* value) {
  const auto found = std::ranges::find(elements_, value, &ASN1ValuePtr::get);
  if (found == elements_.end()) {
    return nullptr;
  }
  // Has to be moved out before the erase, which would otherwise destroy the element.
  ASN1ValuePtr removed = std::move(*found);
  elements_.erase(found);
  return removed;
}

// A null element is an error here, whereas an empty slot in a sequence may stand for an absent
// component. An empty list passes if the size constraint allows 0.
bool ASN1SequenceOf::IsValid() const {
  const auto isValid = [](const ASN1ValuePtr& element) { return element && element->IsValid(); };
  return IsListKind(GetType().kind) && ASN1TypeBase2::IsValid() && AllowsSize(GetCount()) &&
         std::ranges::all_of(elements_, isValid);
}

// Replaces the elements with deep copies and leaves the list's own type alone. The element types
// are not compared, and a value that is no list changes nothing.
void ASN1SequenceOf::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1SequenceOf>()) {
    elements_ = CloneMembers(source->elements_);
  }
}

void ASN1SequenceOf::Print(std::string& text, size_t indent, size_t step) const {
  const ASN1TypeInfo& type = GetType();
  text += type.kind == ASN1Kind::kSequenceOf ? "SEQUENCE " : "SET ";
  text += type.GetSizeText();
  text += Format("OF %s size = %d {", type.GetInnerType()->GetTypeName(), GetCount());
  for (size_t index = 0; const ASN1ValuePtr& element : elements_) {
    PrintLineBreak(text, indent + step);
    text += Format("[%lu] ", index++);
    if (element) {
      // The label stands one step in, so the element's inner lines go one step further: with
      // indent 0 and step 2, labels start at column 2 and nested lines build on 4.
      element->Print(text, indent + 2 * step, step);
    } else {
      text += "<absent>";
    }
  }
  if (!elements_.empty()) {
    PrintLineBreak(text, indent);
  }
  text += '}';
}

ASN1Status ASN1SequenceOf::PerDecode(ASN1PerInputStream& stream) {
  Reset();
  const ASN1PerInputStream::Nesting nesting(stream);
  if (!nesting) {
    return kASN1TooDeep;
  }
  const auto bounds = PerDecodeSizeBounds(stream, GetType().constraint);
  if (!bounds) {
    return bounds.GetStatus();
  }
  const ASN1TypePtr elementType = GetType().GetInnerType();
  // An element either takes at least one bit or uses up one of the stream's free values. A count
  // above this sum cannot succeed, so it is refused before any element is created: with 40 bits
  // left, the limit is 40 plus kMaxFreeValues.
  const size_t mostElements = stream.GetBitsLeft() + ASN1PerInputStream::kMaxFreeValues;
  return PerDecodeFragments(stream, *bounds, [&](size_t count) {
    // GetCount includes the elements of earlier fragments, so the limit holds for the whole list
    // and not for one fragment.
    ASN1Status status = GetCount() + count <= mostElements ? kASN1Ok : kASN1Failed;
    for (size_t i = 0; i < count && status == kASN1Ok; ++i) {
      const ASN1BitPosition start = stream.GetReadPosition();
      status = AppendDecoded(PerDecodeNewValue(stream, *elementType));
      // Some types, such as NULL, take no bits at all. Without this limit a few octets of input
      // could ask for a huge number of such elements.
      if (status == kASN1Ok && stream.GetReadPosition() == start && !stream.TakeFreeValue()) {
        status = kASN1Failed;
      }
    }
    return status;
  });
}

ASN1Status ASN1SequenceOf::PerEncode(ASN1PerOutputStream& stream) const {
  const auto bounds = PerEncodeSizeBounds(stream, GetType().constraint, GetCount());
  if (!bounds) {
    return bounds.GetStatus();
  }
  return PerEncodeFragments(stream, *bounds, GetCount(), [&](size_t first, size_t count) {
    for (const ASN1ValuePtr& element : GetElements().subspan(first, count)) {
      // A gap shows up when its turn comes, so the size and the elements before it may already be
      // in the stream when this fails.
      const ASN1Status status = element ? element->PerEncode(stream) : kASN1ValueMissing;
      if (status != kASN1Ok) {
        return status;
      }
    }
    return kASN1Ok;
  });
}

ASN1Status ASN1SequenceOf::BerDecodeContents(ASN1BerInputStream& stream,
                                             const ASN1BerHeader& header) {
  Reset();
  const ASN1TypePtr elementType = GetType().GetInnerType();
  return BerReadElements(stream, header, [&](const ASN1BerHeader& element) {
    return AppendDecoded(BerDecodeNewValue(stream, *elementType, element));
  });
}

ASN1Status ASN1SequenceOf::BerEncodeContents(ASN1BerOutputStream& stream,
                                             const ASN1BerHeader& header) const {
  // Checked up front because BerEncodeMembers skips null members, and the receiver would get a
  // shorter list without any error.
  const bool hasGap = std::find(elements_.begin(), elements_.end(), nullptr) != elements_.end();
  return hasGap ? kASN1Failed : BerEncodeMembers(stream, header, elements_);
}

int32_t ASN1SequenceOf::BerContentsLength(bool definite) const {
  return BerMembersLength(elements_, definite);
}

// Called through AdoptType once the shapes are known to agree. The elements must get their type
// first, as the last line moves `type` away.
void ASN1SequenceOf::SetType(ASN1TypePtr type) {
  for (const ASN1ValuePtr& element : elements_) {
    if (element) {
      element->AdoptType(type->GetInnerType());
    }
  }
  ASN1TypeBase2::SetType(std::move(type));
}

// A failed result appends nothing, so decoding never leaves a gap in the list.
ASN1Status ASN1SequenceOf::AppendDecoded(ASN1Result<ASN1ValuePtr> decoded) {
  if (decoded) {
    elements_.push_back(std::move(*decoded));
  }
  return decoded.GetStatus();
}

ASN1ValuePtr CreateSequenceOfElement(const ASN1TypeBase2* list) {
  if (list == nullptr || !IsListKind(list->GetType().kind)) {
    return nullptr;
  }
  return list->GetType().GetInnerType()->CreateValue();
}

}  // namespace velafon
