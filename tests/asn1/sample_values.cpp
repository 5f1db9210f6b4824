/*
 * Makes sample values in two phases from one fixed random sequence. The first repeats until no
 * alternative within the type is unused; the second makes kRandomSamples more with components left
 * out at random. Fill walks the type recursively and hands CHOICE and SEQUENCE to FillChoice and
 * FillSequence, which record their place in path_, while used_ remembers the alternatives taken so
 * far.
 */
#include "tests/asn1/sample_values.h"

#include <random>
#include <set>

#include "asn1/builder.h"
#include "asn1/module_registry.h"
#include "asn1/types/choice_info.h"
#include "asn1/types/enumeration_info.h"
#include "asn1/types/sequence_info.h"

namespace velafon::test {
namespace {

constexpr int kRandomSamples = 100;

class Sampler {
 public:
  std::vector<ASN1ValuePtr> Make(const ASN1TypeInfo& type) {
    std::vector<ASN1ValuePtr> values;
    const auto add = [&] {
      ASN1Builder builder(type.CreateValue());
      Fill(builder);
      values.push_back(builder.Take());
    };
    // Ends because FillChoice prefers an alternative that is unused or leads to one, and marks
    // what it takes.
    while (HoldsUnused(type, {})) {
      add();
    }
    // This also makes HoldsUnused false, so later choices are no longer steered towards nested
    // unused alternatives.
    leaveOut_ = true;
    for (int i = 0; i < kRandomSamples; ++i) {
      add();
    }
    return values;
  }

 private:
  using Path = std::multiset<const ASN1MemberNames*>;

  uint32_t Between(uint32_t lower, uint32_t upper) {
    // The span is computed in 64 bits: for 0 to UINT32_MAX it is 2^32, which would wrap to a
    // divisor of 0 in 32 bits.
    return static_cast<uint32_t>(lower + random_() % (uint64_t{upper} - lower + 1));
  }

  uint32_t PickSize(const ASN1TypeInfo& type, uint32_t fewest, uint32_t most) {
    const auto size = type.constraint.value_or(ASN1RangeConstraint{0, UINT32_MAX});
    // The constraint wins over the requested range: a size fixed at 16 gives 16 although 1 to 9
    // was asked for.
    return std::clamp(Between(fewest, most), size.lower, size.upper);
  }

  // Whether an alternative that no sample has yet lies within the type, other than through `path`.
  bool HoldsUnused(const ASN1TypeInfo& type, Path path) const {
    return !leaveOut_ && SearchUnused(type, path);
  }

  bool SearchUnused(const ASN1TypeInfo& type, Path& seen) const {
    const auto search = [&](const auto* info, auto isUnused) {
      // Infos met before are not searched again, which ends the search in types that contain
      // themselves.
      if (info == nullptr || seen.contains(info)) {
        return false;
      }
      seen.insert(info);
      return std::ranges::any_of(info->GetMembers(), [&](const auto& member) {
        return isUnused(member) || SearchUnused(*member.type, seen);
      });
    };
    return search(type.GetChoiceInfo(), [&](const auto& one) { return !used_.contains(&one); }) ||
           search(type.GetSequenceInfo(), [](const auto&) { return false; }) ||
           (type.GetInnerType() && SearchUnused(*type.GetInnerType(), seen));
  }

  void Fill(ASN1Slot slot) {
    const ASN1TypeInfo& type = slot.View().Get()->GetType();
    if (const ASN1ChoiceInfo* choice = type.GetChoiceInfo()) {
      FillChoice(slot, *choice);
    } else if (const ASN1SequenceInfo* sequence = type.GetSequenceInfo()) {
      FillSequence(slot, *sequence);
    } else if (IsListKind(type.kind)) {
      // Once the nesting is deep, a list gets its smallest permitted size, which is empty unless
      // the constraint demands elements.
      for (uint32_t left = IsDeep() ? PickSize(type, 0, 0) : PickSize(type, 1, 2); left > 0;
           --left) {
        Fill(slot.Append());
      }
    } else if (IsStringKind(type.kind)) {
      const std::u32string_view letters = type.alphabet ? type.alphabet->GetCodes() : U"abcxyz";
      std::u32string codes(PickSize(type, 1, 9), U'\0');
      std::ranges::generate(codes, [&] { return letters[random_() % letters.size()]; });
      slot = codes;
    } else if (const ASN1EnumerationInfo* items = type.GetEnumerationInfo()) {
      slot = items->GetMember(Between(0, items->GetCount() - 1))->value;
    } else if (type.kind == ASN1Kind::kInteger) {
      const auto [lower, upper] = std::pair(type.constraint->lower, type.constraint->upper);
      // Aims at each limit in a quarter of the draws, since a plain draw from a wide range would
      // hardly ever hit one. The type is expected to have a constraint.
      slot = std::array{lower, upper, Between(lower, upper), Between(lower, upper)}[Between(0, 3)];
    } else if (type.kind == ASN1Kind::kBoolean) {
      slot = Between(0, 1);
    } else if (type.kind == ASN1Kind::kObjectIdentifier) {
      slot = "1.3.6.1.4.1.32473.2";  // The enterprise number for examples (RFC 5612).
    }
  }

  void FillChoice(const ASN1Slot& slot, const ASN1ChoiceInfo& info) {
    // path_ can hold the same info several times, so the entry is erased by its iterator; erasing
    // by key would remove the outer ones too.
    const auto entry = path_.insert(&info);
    const auto alternatives = info.GetMembers();
    auto chosen = std::ranges::find_if(alternatives, [&](const ASN1AlternativeInfo& alternative) {
      return !used_.contains(&alternative) || HoldsUnused(*alternative.type, path_);
    });
    if (IsDeep()) {
      chosen = alternatives.begin();
    } else if (chosen == alternatives.end()) {
      chosen = alternatives.begin() + Between(0, info.GetCount() - 1);
    }
    if (!IsDeep()) {
      // Marked before the content is filled, so that the same CHOICE further in can move on to the
      // next unused alternative.
      used_.insert(&*chosen);
    }
    Fill(slot[chosen->name]);
    path_.erase(entry);
  }

  void FillSequence(const ASN1Slot& slot, const ASN1SequenceInfo& info) {
    const auto entry = path_.insert(&info);
    for (const ASN1ComponentInfo& component : info.GetMembers()) {
      if (component.MayBeAbsent() && (IsDeep() || (leaveOut_ && Between(0, 1) == 0))) {
        continue;
      }
      if (component.hasDefault) {
        slot[component.name] = true;  // Others would not send the default, which is always FALSE.
      } else if (component.name == "returnedFunction") {
        slot[component.name] = Bytes{0x4A, 0x40};  // It must be a message: this ends a session.
      } else {
        Fill(slot[component.name]);
      }
    }
    path_.erase(entry);
  }

  // Ends the recursion of a type that contains itself.
  bool IsDeep() const {
    // True from the third nesting of one info on, and for whatever lies below it.
    return std::ranges::any_of(path_, [&](const auto* info) { return path_.count(info) > 2; });
  }

  // Default seeding gives the same sequence in each run.
  std::mt19937 random_;
  std::set<const ASN1AlternativeInfo*> used_;
  Path path_;
  bool leaveOut_ = false;
};

}  // namespace

std::vector<ASN1ValuePtr> MakeSampleValues(std::string_view moduleName, std::string_view typeName) {
  // The module must already be in the registry, since the result of FindType is dereferenced at
  // once.
  return Sampler().Make(*ASN1ModuleRegistry::Instance().FindType(moduleName, typeName));
}

}  // namespace velafon::test
