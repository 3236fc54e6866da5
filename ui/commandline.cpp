// SPDX-License-Identifier: MIT
// Reading the command line, its answers, and running its conversions over
// plain texts.
#include "ui/commandline.h"

#include "core/colorcore.h"
#include "ui/errorbox.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#ifndef HUEVANE_VERSION
// Answers the command line without a window. The arguments are first reduced to one CommandLine, a
// request plus its text; the caller then passes it to the conversion, the usage error or the help
// and version answer. Conversions run the core's converter over a state held in strings and print
// that state. Results go to out and complaints to err, and the returned number is the exit code: 0
// done, 1 refused or not written, 2 usage error.
#define HUEVANE_VERSION "0.0.0.0"
#endif

namespace {

using huevane::TColor;

// The converter's state held in plain members, starting as the window's
// form does; the click is silent.
class TextConverterState : public huevane::TConverterState {
public:
    TColor Color() const override { return m_color; }
    void SetColor(TColor color) override { m_color = color; }
    std::string RedText() const override { return m_red; }
    void SetRedText(const std::string &text) override { m_red = text; }
    std::string GreenText() const override { return m_green; }
    void SetGreenText(const std::string &text) override { m_green = text; }
    std::string BlueText() const override { return m_blue; }
    void SetBlueText(const std::string &text) override { m_blue = text; }
    TColor RedSwatch() const override { return m_redSwatch; }
    void SetRedSwatch(TColor color) override { m_redSwatch = color; }
    TColor GreenSwatch() const override { return m_greenSwatch; }
    void SetGreenSwatch(TColor color) override { m_greenSwatch = color; }
    TColor BlueSwatch() const override { return m_blueSwatch; }
    void SetBlueSwatch(TColor color) override { m_blueSwatch = color; }
    std::string DelphiText() const override { return m_delphi; }
    void SetDelphiText(const std::string &text) override { m_delphi = text; }
    std::string HtmlText() const override { return m_html; }
    void SetHtmlText(const std::string &text) override { m_html = text; }
    std::string DecimalText() const override { return m_decimal; }
    void SetDecimalText(const std::string &text) override { m_decimal = text; }
    void PlayClick() override {}

private:
    // The starting values describe one colour: 16384255 is $FA00FF, with red in the low byte, so
    // red is 255, green 0 and blue 250. HTML puts red first, hence #FF00FA. Change them together.
    TColor m_color = 16384255;
    std::string m_red = "255", m_green = "0", m_blue = "250";
    TColor m_redSwatch = 255, m_greenSwatch = 0, m_blueSwatch = 255;
    std::string m_delphi = "$00FA00FF", m_html = "#FF00FA", m_decimal = "16384255";
};

struct ConversionOption {
    std::string_view name;
    CommandLineRequest request;
};

// The reader tries each entry against an argument; a further notation needs a row here and a case
// in RunCommandLineConversion, whose default answers with a usage error.
constexpr ConversionOption ConversionOptions[] = {
    {"--delphi", CommandLineRequest::FromDelphi},
    {"--html", CommandLineRequest::FromHtml},
    {"--decimal", CommandLineRequest::FromDecimal},
};

} // namespace

// Keeps the conversion found so far while scanning on, because a later --help or --version returns
// at once and overrides both a conversion and a recorded usage error.
CommandLine ReadCommandLine(int argc, const char *const *argv)
{
    CommandLine conversion;
    std::string_view conversionName;
    // Starts at 1 to skip the program name, and also stops at a null entry.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help")
            return {CommandLineRequest::Help, {}};
        if (arg == "--version")
            return {CommandLineRequest::Version, {}};
        const ConversionOption *option = nullptr;
        // Optional so that a missing text differs from an empty one: "--html=" yields an empty
        // text and is still a conversion, while a final "--html" has none and is an error.
        std::optional<std::string> text;
        for (const ConversionOption &candidate : ConversionOptions) {
            const std::string_view name = candidate.name;
            if (arg == name) {
                option = &candidate;
                // The next argument is the text whatever it looks like, so it
                // is never read as an option.
                if (i + 1 < argc && argv[i + 1])
                    text = argv[++i];
            } else if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
                option = &candidate;
                // For "--html=#FF0000" the name has 6 characters, the "=" sits at index 6 and the
                // text starts at 7. The size test before it keeps that index inside the argument,
                // and "--htmlx" matches nothing.
                text = arg.substr(name.size() + 1);
            }
        }
        // Only the first usage error is told; --help or --version may still follow.
        if (!option || conversion.request == CommandLineRequest::UsageError)
            continue;
        // A missing text is reported ahead of a second conversion: "--html #FF0000 --decimal" says
        // that --decimal needs a text, not that two were given.
        if (!text)
            conversion = {CommandLineRequest::UsageError, std::string(option->name) + " needs a text"};
        else if (conversion.request != CommandLineRequest::Run)
            conversion = {CommandLineRequest::UsageError, std::string(conversionName) + " and "
                              + std::string(option->name) + " given; convert one text at a time"};
        else
            conversion = {option->request, std::move(*text)};
        // Remembered for the message about two conversions. It views a name in the constant table,
        // so it stays valid between rounds.
        conversionName = option->name;
    }
    return conversion;
}

int WriteCommandLineText(const std::string &text, std::FILE *out, std::FILE *err)
{
    // Cleared so that a nonzero value afterwards comes from this write and not from an earlier
    // call.
    errno = 0;
    // Output may sit in the stream's buffer, so a full disk can show up only at the flush; success
    // is decided after it. The stream's error flag also catches a failure left from before.
    const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0 && !std::ferror(out);
    if (written)
        return 0;
    // Saved at once, since the fprintf below may change errno itself.
    const int cause = errno;
    std::fprintf(err, "orvhuevane: cannot write to standard output%s%s\n", cause ? ": " : "",
                 cause ? std::strerror(cause) : "");
    return 1;
}

int RunCommandLineConversion(const CommandLine &line, std::FILE *out, std::FILE *err)
{
    // No desktop is asked: system colours keep the core's classic scheme.
    huevane::SetSystemColorLookup({});
    TextConverterState state;
    // The given text goes into the field of its own notation, the matching converter reads it from
    // there, and the results are taken from the same state afterwards. Only the core's own
    // exception counts as a refused text; others pass through to the caller.
    try {
        switch (line.request) {
        case CommandLineRequest::FromDelphi:
            state.SetDelphiText(line.text);
            huevane::ConvertFromDelphi(state);
            break;
        case CommandLineRequest::FromHtml:
            state.SetHtmlText(line.text);
            huevane::ConvertFromHtml(state);
            break;
        case CommandLineRequest::FromDecimal:
            state.SetDecimalText(line.text);
            huevane::ConvertFromDecimal(state);
            break;
        default:
            return AnswerUsageError({CommandLineRequest::UsageError, "no conversion asked for"}, err);
        }
    } catch (const huevane::Exception &e) {
        std::fprintf(err, "orvhuevane: %s\n", FullStopText(e.message()).c_str());
        return 1;
    }
    // Built only after the conversion has succeeded, so a refused text leaves out untouched.
    const std::string text = "Red: " + state.RedText() + "\nGreen: " + state.GreenText() + "\nBlue: "
        + state.BlueText() + "\nDelphi: " + state.DelphiText() + "\nHTML: " + state.HtmlText()
        + "\nDecimal: " + state.DecimalText() + "\n";
    return WriteCommandLineText(text, out, err);
}

int AnswerUsageError(const CommandLine &line, std::FILE *err)
{
    std::fprintf(err,
                 "orvhuevane: %s\n"
                 "Usage: orvhuevane [--help | --version]\n"
                 "       orvhuevane --delphi TEXT | --html TEXT | --decimal TEXT\n"
                 "Try 'orvhuevane --help' for more.\n",
                 line.text.c_str());
    // Differs from the 1 of a refused text or a failed write, so scripts can tell a wrong call
    // from a wrong colour.
    return 2;
}

std::string VersionText()
{
    // The product name of the version data.
    return std::string("OrvHuevane ") + HUEVANE_VERSION + "\n";
}

std::string UsageText()
{
    return "Usage: orvhuevane [--help | --version]\n"
           "       orvhuevane --delphi TEXT | --html TEXT | --decimal TEXT\n"
           "\n"
           "Writes a colour in Delphi, HTML and decimal notation and reads it back.\n"
           "Without options it opens its window; other arguments are ignored.\n"
           "\n"
           "  --help          print this text and exit\n"
           "  --version       print the version and exit\n"
           "  --delphi TEXT   read TEXT as a Delphi colour (clRed, $000000FF, 255)\n"
           "  --html TEXT     read TEXT as an HTML colour (#FF0000)\n"
           "  --decimal TEXT  read TEXT as a decimal colour (255)\n"
           "\n"
           "A conversion reads TEXT as the window's <<< button does and prints the\n"
           "colour's red, green and blue values and its three notations, one\n"
           "\"name: value\" line each, without a window. TEXT may also follow \"=\"\n"
           "(--html=#FF0000) and is taken as it is, even when it starts with \"-\".\n"
           "System colours such as clBtnFace resolve through the classic standard\n"
           "colour scheme, not the desktop's. Exit status: 0 converted, 1 the text\n"
           "was refused, 2 a usage error.\n";
}

int AnswerCommandLine(CommandLineRequest request, std::FILE *out, std::FILE *err)
{
    // Any request other than Version gets the usage text.
    return WriteCommandLineText(request == CommandLineRequest::Version ? VersionText() : UsageText(), out, err);
}
