#pragma once

#include <utility>

namespace velafon {

/// The result of encoding or decoding. The numbers appear in error texts, and one number can mean
/// different things to different coders.
enum ASN1Status : int {
  kASN1Ok = 0,
  kASN1Failed = -1,
  kASN1BadCount = -2,
  kASN1BerWrongHeader = -2,
  kASN1BerNoInnerHeader = -3,
  kASN1BerWrongInnerHeader = -4,
  kASN1BerNoEndOfContents = -5,
  kASN1BerWrongEndOfContents = -6,
  kASN1BerImplicitChoice = -10,
  kASN1BerUnknownAlternative = -11,
  kASN1BerPrimitiveSequence = -12,
  kASN1TooDeep = -20,
  kASN1BadIndex = -21,
  kASN1OutsideConstraint = -22,
  kASN1ValueMissing = -23,
  kASN1WrongType = -24,
  kASN1TooLong = -25,
  kASN1BadFragmentLength = -100,
  kASN1NullValue = -999,
  kASN1RealTooShort = 100,
  kASN1RealBinaryForm = 101,
  kASN1RealDecimalForm = 102,
  kASN1RealSpecialValue = 103,
  kASN1RealNotEncodable = 104,
};

/// A value, or the status that says why there is none.
template <typename T>
class ASN1Result {
 public:
  ASN1Result(T value) : value_(std::move(value)) {}
  ASN1Result(ASN1Status failure) : status_(failure) {}

  ASN1Status GetStatus() const { return status_; }
  explicit operator bool() const { return status_ == kASN1Ok; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  ASN1Status status_ = kASN1Ok;
  T value_{};
};

}  // namespace velafon
