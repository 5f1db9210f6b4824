#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velafon {

/// The index of no member: an unknown name, or a CHOICE with nothing selected.
inline constexpr int kASN1NoIndex = -1;

/// What CHOICE, SEQUENCE and ENUMERATED types have in common: a name, and members that are
/// numbered with the root ones first and the extension additions after them.
class ASN1MemberNames {
 public:
  ASN1MemberNames(const ASN1MemberNames&) = delete;
  ASN1MemberNames& operator=(const ASN1MemberNames&) = delete;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int GetRootCount() const { return rootCount_; }
  bool IsExtensible() const { return extensible_; }

  /// `kASN1NoIndex` when no member has that name.
  int IndexOf(std::string_view memberName) const;

 protected:
  ASN1MemberNames(std::string name, int rootCount, bool extensible)
      : name_(std::move(name)), rootCount_(rootCount), extensible_(extensible) {}
  ~ASN1MemberNames() = default;

  /// The name must stay where it is.
  void AddName(std::string_view memberName, int index) { indices_[memberName] = index; }

  static void DumpLine(std::string& text, size_t indent, std::string_view line);
  void DumpExtensibility(std::string& text, size_t indent) const;
  void DumpMapping(std::string& text, size_t indent) const;

 private:
  std::string name_;
  int rootCount_;
  bool extensible_;
  std::unordered_map<std::string_view, int> indices_;
};

/// The members themselves.
template <typename Member>
class ASN1MemberTable : public ASN1MemberNames {
 public:
  ASN1MemberTable(std::string name, int rootCount, bool extensible, std::vector<Member> members)
      : ASN1MemberNames(std::move(name), rootCount, extensible), members_(std::move(members)) {
    for (int index = 0; const Member& member : members_) {
      AddName(member.name, index++);
    }
  }

  int GetCount() const { return static_cast<int>(members_.size()); }
  std::span<const Member> GetMembers() const { return members_; }
  /// For the linker, which replaces the members' types and leaves their names alone.
  std::span<Member> GetMembers() { return members_; }

  /// Null when the index is not a member's.
  const Member* GetMember(int index) const {
    return index >= 0 && index < GetCount() ? &members_[static_cast<size_t>(index)] : nullptr;
  }

 private:
  std::vector<Member> members_;
};

}  // namespace velafon
