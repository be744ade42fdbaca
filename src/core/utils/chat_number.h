#pragma once

#include <QString>

// The number a WhatsApp click-to-chat link takes for a phone as people write it ("+91 98220 98220",
// "98220-98220"): its digits only, with India's country code in front. A ten-digit number is a
// national mobile number and always gets "91", even one that happens to begin with 91; a longer or
// shorter one gets it unless it already begins with "91". Empty when the phone has no digits.
QString chatNumber(const QString &phone);
