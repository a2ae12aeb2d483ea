// Reads the regional settings from the C library's locale data.
#include "platform/RegionalSettings.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

RegionalSettings RegionalSettings::German()
{
    return RegionalSettings{',', "%d.%m.%Y", "%H:%M:%S", '.'};
}

RegionalSettings readRegionalSettings()
{
    RegionalSettings settings;
    locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        // The locale the environment names is not installed; glibc would fall back to C too.
        return settings;
    }
    if (const char* radix = nl_langinfo_l(RADIXCHAR, locale); radix && radix[0] && !radix[1]) {
        settings.decimalSeparator = radix[0];
    }
    // A multi-byte separator (a narrow no-break space in some locales) cannot be typed as
    // one character of a field; such a locale groups nothing.
    if (const char* group = nl_langinfo_l(THOUSEP, locale);
        group && group[0] && !group[1] && static_cast<unsigned char>(group[0]) < 0x80) {
        settings.thousandsSeparator = group[0];
    }
    if (const char* date = nl_langinfo_l(D_FMT, locale); date && date[0]) {
        settings.shortDateFormat = date;
    }
    if (const char* time = nl_langinfo_l(T_FMT, locale); time && time[0]) {
        // Some locales name %T; spell it out so every format reads the same.
        settings.longTimeFormat = std::string(time) == "%T" ? "%H:%M:%S" : time;
    }
    freelocale(locale);
    return settings;
}

namespace {

std::string formatTime(const std::tm& time, const std::string& format)
{
    char buffer[128];
    const size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &time);
    return std::string(buffer, length);
}

} // namespace

std::string formatShortDate(const std::tm& time, const RegionalSettings& settings)
{
    return formatTime(time, settings.shortDateFormat);
}

std::string formatLongTime(const std::tm& time, const RegionalSettings& settings)
{
    return formatTime(time, settings.longTimeFormat);
}
