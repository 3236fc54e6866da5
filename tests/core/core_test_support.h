// SPDX-License-Identifier: MIT
// Shared helpers of the colour core tests: an assertion that checks an
// exception's exact type and message, and a converter state that records
// every access in order.
#pragma once

#include "core/colorcore.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

// Expects `statement` to throw exactly `exception_type` (not a subclass) whose
// message() equals `expected_message` byte for byte.
#define EXPECT_THROW_MSG(statement, exception_type, expected_message)                        \
    do {                                                                                     \
        bool huevane_threw = false;                                                          \
        try {                                                                                \
            statement;                                                                       \
        } catch (const exception_type &huevane_error) {                                      \
            huevane_threw = true;                                                            \
            EXPECT_TRUE(typeid(huevane_error) == typeid(exception_type))                     \
                << #statement " threw a subclass of " #exception_type;                       \
            EXPECT_EQ(huevane_error.message(), std::string(expected_message))                \
                << "from " #statement;                                                       \
        } catch (...) {                                                                      \
            huevane_threw = true;                                                            \
            ADD_FAILURE() << #statement " threw something other than " #exception_type;     \
        }                                                                                    \
        if (!huevane_threw)                                                                  \
            ADD_FAILURE() << #statement " did not throw " #exception_type;                   \
    } while (false)

namespace huevane::testing {

// Joins the pieces by plain concatenation, so percent signs, quotes and zero bytes in the text
// reach the expected message unchanged.
inline std::string NotAnInteger(const std::string &text)
{
    return "'" + text + "' is not a valid integer value";
}

// Plain fields plus a log of every read, write and click, in order.
class RecordingState : public TConverterState {
public:
    // The fields are public so that tests can seed and inspect them without leaving log entries.
    // Only access through the overridden methods is recorded.
    TColor color = 0;
    std::string red, green, blue;
    // Swatches are kept as TColor, so the log shows them as signed decimal numbers, just like the
    // main colour.
    TColor redSwatch = 0, greenSwatch = 0, blueSwatch = 0;
    std::string delphi, html, decimal;
    // Mutable because the getters are const but still have to append their entry.
    mutable std::vector<std::string> log;

    // Each getter goes through read() and each setter through write(), with the same name in both.
    // The tests compare these names literally, so renaming one here breaks the expected logs.
    TColor Color() const override { return read("Color", color); }
    void SetColor(TColor c) override { write("Color", color, c); }
    std::string RedText() const override { return read("RedText", red); }
    void SetRedText(const std::string &t) override { write("RedText", red, t); }
    std::string GreenText() const override { return read("GreenText", green); }
    void SetGreenText(const std::string &t) override { write("GreenText", green, t); }
    std::string BlueText() const override { return read("BlueText", blue); }
    void SetBlueText(const std::string &t) override { write("BlueText", blue, t); }
    TColor RedSwatch() const override { return read("RedSwatch", redSwatch); }
    void SetRedSwatch(TColor c) override { write("RedSwatch", redSwatch, c); }
    TColor GreenSwatch() const override { return read("GreenSwatch", greenSwatch); }
    void SetGreenSwatch(TColor c) override { write("GreenSwatch", greenSwatch, c); }
    TColor BlueSwatch() const override { return read("BlueSwatch", blueSwatch); }
    void SetBlueSwatch(TColor c) override { write("BlueSwatch", blueSwatch, c); }
    std::string DelphiText() const override { return read("DelphiText", delphi); }
    void SetDelphiText(const std::string &t) override { write("DelphiText", delphi, t); }
    std::string HtmlText() const override { return read("HtmlText", html); }
    void SetHtmlText(const std::string &t) override { write("HtmlText", html, t); }
    std::string DecimalText() const override { return read("DecimalText", decimal); }
    void SetDecimalText(const std::string &t) override { write("DecimalText", decimal, t); }
    // Recorded as a bare word in the same log, so its place among the reads and writes can be
    // checked.
    void PlayClick() override { log.push_back("click"); }

    // Everything but the log, for "nothing changed" checks.
    auto fields() const
    {
        // make_tuple copies the values, so a snapshot taken earlier does not follow later writes.
        // A new field must be added here too, or a change to it would go unnoticed by the "nothing
        // changed" checks.
        return std::make_tuple(color, red, green, blue, redSwatch, greenSwatch, blueSwatch, delphi,
                        html, decimal);
    }

private:
    // Adds an entry such as "read RedText" and returns a copy, so callers cannot alter the field
    // through the result.
    template <typename T>
    T read(const char *name, const T &field) const
    {
        log.push_back(std::string("read ") + name);
        return field;
    }
    // Overload for texts: they enter the log as they are, without quotes or escapes.
    static std::string show(const std::string &t) { return t; }
    // Overload for colours: std::to_string gives signed decimal, so $8000000F appears as
    // -2147483633 and not in hexadecimal.
    static std::string show(TColor c) { return std::to_string(c); }
    // Both the field and the value deduce T, so they must have exactly the same type; that type
    // also selects the show() overload. The entry, such as "RedText=15", is added before the
    // assignment and without comparing old and new values, so a write that changes nothing is
    // still visible.
    template <typename T>
    void write(const char *name, T &field, const T &value)
    {
        log.push_back(std::string(name) + "=" + show(value));
        field = value;
    }
};

} // namespace huevane::testing
