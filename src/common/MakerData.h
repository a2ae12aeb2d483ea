// The maker's data, in one place for the about box and the update wizard.
// Whoever distributes Fiskalo fills in their own values here.
#pragma once

#include <string_view>

namespace MakerData {

// The home page; the update wizard opens only addresses that begin with it.
inline constexpr std::string_view HomePageAddress = "https://fiskalo.example.org/";
inline constexpr std::string_view MailAddress = "support@fiskalo.example.org";
inline constexpr std::string_view FaxNumber = "+49 (0)30 0000 0000";

// The postal address: the firm's short name, then name, street, town and country.
inline constexpr std::string_view FirmShortName = "Fiskalo";
inline constexpr std::string_view FirmName = "Fiskalo-Projekt (Beispiel)";
inline constexpr std::string_view Street = "Musterstraße 1";
inline constexpr std::string_view Town = "12345 Musterstadt";
inline constexpr std::string_view Country = "Deutschland";

// The notice of the maker's rights on the about box's first page.
inline constexpr std::string_view RightsNotice =
    "Fiskalo 2 © 2010 Fiskalo-Projekt. Alle Rechte vorbehalten.";
// The line naming the program and its maker on the about box's second page.
inline constexpr std::string_view MakerLine =
    "<b>Fiskalo 2</b> wird vom Fiskalo-Projekt entwickelt.";

} // namespace MakerData
