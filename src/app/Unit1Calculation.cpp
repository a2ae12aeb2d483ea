// The three calculation commands and the key filter of the main window.
#include "app/Unit1.h"
#include "calc/ClipboardAmount.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditAccessible.h"
#include "controls/TAdvEditBtn.h"

#include <optional>

namespace {

const std::string NetInvalid = "Der Wert im Feld \"Netto-Betrag\" ist nicht korrekt.";
const std::string GrossInvalid = "Der Wert im Feld \"Brutto-Betrag\" ist nicht korrekt.";
const std::string RateInvalid = "Der Wert im Feld \"Mehrwertsteuersatz\" ist nicht korrekt.";
const std::string GrossBelowNet =
    "Der Wert im Feld \"Brutto-Betrag\" ist kleiner als der im Feld \"Netto-Betrag\". "
    "Derartige Rechnungen werden nicht unterstützt.";
const std::string NetIsZero =
    "Der Wert im Feld \"Netto-Betrag\" ist 0 und kann damit nicht für die Berechnung des "
    "Prozentwertes verwendet werden (Division durch null!).";

// Returns the field's raw text, which parseAmount reads and which the tape rows copy as the user
// sees it.
std::string fieldText(const TAdvEdit* field)
{
    return field->text().toStdString(); // the suffix is drawn, never part of the text
}

// Writes one result into a field; the calculation commands call it for every result before they
// clear the modified marks.
void setFieldText(TAdvEdit* field, const std::string& text)
{
    field->setText(QString::fromStdString(text));
    noteProgramWrite(field); // told also when the value stays the same
    // Shown from its first digit: a long result scrolled to its end hides its leading digits.
    field->setCursorPosition(0);
}

} // namespace

char TForm1::groupSeparator() const
{
    // '\0' while the option is off, and where the region's separator cannot be told apart
    // from the decimal one: then the program reads and writes exactly as without it.
    const char group = m_services.regional.thousandsSeparator;
    // Example: with the option on, a '.' group separator and a ',' decimal separator give '.'; if
    // both were ',', the text could not be read back, so '\0' is returned.
    if (!m_settings.ThousandsSeparators || group == '\0' ||
        group == m_services.regional.decimalSeparator) {
        return '\0';
    }
    return group;
}

std::string TForm1::FormatAmount(double value) const
{
    const char separator = m_services.regional.decimalSeparator;
    // The configured rounding is applied first, and grouping is then inserted into the rounded
    // text, so both formatters return ungrouped text.
    std::string text = m_settings.CommercialRounding
                           ? formatAmountCommercial(value, m_settings.Round, separator)
                           : ::FormatAmount(value, m_settings.Round, separator);
    const char group = groupSeparator();
    return group == '\0' ? text : groupThousands(text, separator, group);
}

// Formats without the rounding setting; the gross and net commands use it to write the rate back,
// so the rate is not rounded to the amount's places.
std::string TForm1::plainText(double value) const
{
    const char separator = m_services.regional.decimalSeparator;
    std::string text = FormatPlain(value, separator);
    const char group = groupSeparator();
    return group == '\0' ? text : groupThousands(text, separator, group);
}

// Reads with the same group separator that FormatAmount and plainText write, so a written result
// parses again; parseField handles an EConvertError thrown from here.
double TForm1::parseAmount(std::string_view text) const
{
    const char separator = m_services.regional.decimalSeparator;
    const char group = groupSeparator();
    return group == '\0' ? ParseNumber(text, separator)
                         : parseGroupedNumber(text, separator, group);
}

std::string TForm1::cleanCopiedAmount(std::string_view text) const
{
    // The option flag and groupSeparator() are passed together because the separator can be '\0'
    // while the option is on.
    return cleanClipboardAmount(text, {m_settings.ThousandsSeparators, groupSeparator()});
}

// Only the first character of the configured decimal separator is allowed; an empty setting leaves
// only the digits and the group separator, e.g. "," and '.' give "0123456789,.".
QString TForm1::ValidCharSet() const
{
    const QString separator = QString::fromStdString(m_settings.Dezimaltrennzeichen);
    QString characters = QStringLiteral("0123456789") + separator.left(1);
    if (const char group = groupSeparator(); group != '\0') {
        characters += QLatin1Char(group);
    }
    return characters;
}

// All five fields, the result fields included, get the same set; it is reapplied when the settings
// dialog is accepted, since it depends on m_settings.
void TForm1::applyValidChars()
{
    const QString validChars = ValidCharSet();
    for (TAdvEdit* field :
         {static_cast<TAdvEdit*>(AdvEditBtn1), static_cast<TAdvEdit*>(AdvEditBtn2),
          static_cast<TAdvEdit*>(AdvEditBtn3), AdvEdit1, AdvEdit2}) {
        field->setValidChars(validChars);
    }
}

// On failure the message is shown and its field focused; callers just return, so only the first
// bad field, in their reading order, is reported.
std::optional<double> TForm1::parseField(TAdvEdit* field, const std::string& failureMessage)
{
    try {
        return parseAmount(fieldText(field));
    } catch (const EConvertError&) {
        showInputError(failureMessage, field);
        return std::nullopt;
    }
}

void TForm1::showInputError(const std::string& text, TAdvEdit* field)
{
    showError(text);
    // Back to the field the message names, ready to be typed over.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void TForm1::AdvEditBtn2ClickBtn(QObject*)
{
    const auto net = parseField(AdvEditBtn1, NetInvalid);
    if (!net) {
        return;
    }
    const auto rate = parseField(AdvEdit1, RateInvalid);
    if (!rate) {
        return;
    }
    const double gross = GrossFromNet(*rate, *net);
    const double share = VatFromNet(*rate, *net);
    setFieldText(AdvEdit2, plainText(*rate));
    setFieldText(AdvEditBtn2, FormatAmount(gross));
    setFieldText(AdvEditBtn3, FormatAmount(share));
    // Cleared after all three writes, so the marks start fresh from this result.
    clearModifiedMarks();
    // The entered amount as its field shows it, so that the row adds up as it reads.
    recordOnTape(fieldText(AdvEditBtn1), plainText(*rate), FormatAmount(share), FormatAmount(gross),
                 TapeComputed::Gross);
}

void TForm1::AdvEditBtn1ClickBtn(QObject*)
{
    const auto gross = parseField(AdvEditBtn2, GrossInvalid);
    if (!gross) {
        return;
    }
    const auto rate = parseField(AdvEdit1, RateInvalid);
    if (!rate) {
        return;
    }
    // Both are only used after both calls succeed; the zeros are never written.
    double net = 0;
    double share = 0;
    try {
        net = NetFromGross(*rate, *gross);
        share = VatFromGross(*rate, *gross);
    } catch (const EZeroDivide&) {
        // -100 %, only ever from a stored rate: no gross amount has a net amount then.
        showInputError(RateInvalid, AdvEdit1);
        return;
    }
    setFieldText(AdvEdit2, plainText(*rate));
    setFieldText(AdvEditBtn1, FormatAmount(net));
    setFieldText(AdvEditBtn3, FormatAmount(share));
    clearModifiedMarks();
    // The net amount is written as it was formatted into its field, while the gross is taken as
    // entered.
    recordOnTape(FormatAmount(net), plainText(*rate), FormatAmount(share), fieldText(AdvEditBtn2),
                 TapeComputed::Net);
}

void TForm1::AdvEditBtn3ClickBtn(QObject*)
{
    const auto net = parseField(AdvEditBtn1, NetInvalid);
    if (!net) {
        return;
    }
    const auto gross = parseField(AdvEditBtn2, GrossInvalid);
    if (!gross) {
        return;
    }
    // Rejected before any field is written, so the old results stay.
    if (*gross < *net) {
        showInputError(GrossBelowNet, AdvEditBtn2);
        return;
    }
    // The share is the plain difference and needs no rate, so it exists even when the rate cannot
    // be derived.
    const double share = *gross - *net;
    double rate = 0;
    // Net 0 and gross 0 give share 0: the message is shown, yet share 0 and rate 0 are still
    // written; net 0 and gross 5 give share 5, and nothing is written.
    if (*net == 0) {
        showInputError(NetIsZero, AdvEditBtn1);
        if (share != 0) {
            return;
        }
    } else {
        rate = RateFromAmounts(*net, *gross);
    }
    setFieldText(AdvEditBtn3, FormatAmount(share));
    // Unlike the other two commands, the computed rate goes through FormatAmount, so the rounding
    // setting applies to it.
    setFieldText(AdvEdit2, FormatAmount(rate));
    clearModifiedMarks();
    recordOnTape(fieldText(AdvEditBtn1), FormatAmount(rate), FormatAmount(share),
                 fieldText(AdvEditBtn2), TapeComputed::Rate);
}

// Only the three input fields; the result fields AdvEditBtn3 and AdvEdit2 keep their marks.
void TForm1::clearModifiedMarks()
{
    AdvEditBtn2->clearModified();
    AdvEditBtn1->clearModified();
    AdvEdit1->clearModified();
}

void TForm1::applyDecimalSeparatorFilter(const TAdvEdit& field, QChar& key) const
{
    const QString separator = QString::fromStdString(m_settings.Dezimaltrennzeichen);
    // Only the first character of the setting counts; an empty setting filters nothing.
    if (separator.isEmpty() || key != separator.at(0)) {
        return;
    }
    // Example: in "12,5" a typed ',' becomes a null QChar, which drops the key; in "125" it
    // passes.
    if (field.text().contains(key)) {
        key = QChar(); // a second separator is discarded, whatever is selected
    }
}

// The three input fields share this filter; the two result fields have no key handler here.
void TForm1::AdvEditBtn1KeyPress(TAdvEdit& sender, QChar& key)
{
    applyDecimalSeparatorFilter(sender, key);
}

void TForm1::AdvEditBtn2KeyPress(TAdvEdit& sender, QChar& key)
{
    applyDecimalSeparatorFilter(sender, key);
}

void TForm1::AdvEdit1KeyPress(TAdvEdit& sender, QChar& key)
{
    applyDecimalSeparatorFilter(sender, key);
}
