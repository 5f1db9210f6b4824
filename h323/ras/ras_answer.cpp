#include "h323/ras/ras_answer.h"

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"

namespace velafon {

ASN1ValuePtr BuildRASAnswer(ASN1View request, std::string_view alternative,
                            std::string_view rejectReason) {
  ASN1Builder message(kH225Module, "RasMessage");
  const ASN1Slot answer = message[alternative];
  answer["requestSeqNum"] = request.GetSelected()["requestSeqNum"];
  if (!rejectReason.empty()) {
    answer["rejectReason"].Select(rejectReason);
  }
  return message.Take();
}

}  // namespace velafon
