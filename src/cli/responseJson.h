// Renders an answer of the service as indented JSON for people and scripts. Pure; safe from
// any thread.
//
// The output follows the protobuf JSON mapping (field JSON names, 64-bit integers as strings,
// enums by name, bytes in base64, Timestamp and Duration as text) with two changes made for the
// reader:
//   - scalar fields with their default value are printed too, so a zero figure shows as 0
//     instead of vanishing;
//   - every BInteger object also carries "decimal", its number as decimal text (text, not a
//     JSON number, so that no reader rounds it). An absent BInteger means 0 and is printed as
//     zero.
// The result stays readable by JsonStringToMessage with unknown fields ignored. A well-known
// value the protobuf printer refuses (a Timestamp beyond year 9999) is shown by its fields.
#pragma once

#include <string>

#include "google/protobuf/message.h"

namespace zarvel::cli {

std::string ResponseJson(const google::protobuf::Message& message);

}  // namespace zarvel::cli
