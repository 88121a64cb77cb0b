#pragma once

// Values written as text, the way AsString gives them.
#include <string>

#include "protocol/json_value.h"

namespace protocol {

// A number's text. A whole number gives its decimal digits. A fixed-point number gives its
// shortest decimal form: 12.5000 is "12.5", 3.0 is "3", -0.25 is "-0.25". A double gives the
// shortest text that reads back as the same double ("0.00001", "1e+20", "1.5e-07"), with an
// exponent from 2^63 on; a zero of either sign is "0".
void AppendNumberText(std::u16string& out, const JsonValue& number);

// Compact JSON text without spaces: {"Type":"Login","X":[1,2.5,null]}. Strings escape only the
// quote, the backslash and control characters; other characters (lone surrogates included) are
// written as they are. Bare words are written as the strings they are. Deep nesting is walked
// with a heap stack, never by recursion.
void AppendJsonText(std::u16string& out, const JsonValue& value);

}  // namespace protocol
