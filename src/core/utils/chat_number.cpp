#include "core/utils/chat_number.h"

QString chatNumber(const QString &phone)
{
    QString digits;
    digits.reserve(phone.size());
    for (const QChar c : phone) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.isEmpty())
        return digits;
    // "9123456789" is a mobile number, not 91 followed by eight digits.
    if (digits.size() == 10 || !digits.startsWith(QLatin1String("91")))
        digits.prepend(QLatin1String("91"));
    return digits;
}
