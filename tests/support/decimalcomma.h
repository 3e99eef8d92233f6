#pragma once
// Switches the process to a locale with a decimal comma (de_DE.UTF-8, which scripts/install-deps
// generates) for the life of the object: the C library's number formatting and Qt's default
// locale both follow it, as they do in a program started by a German-speaking user.
#include <QLocale>

#include <clocale>
#include <cstring>
#include <string>

namespace testenv {

class DecimalCommaLocale {
public:
    DecimalCommaLocale() : m_qtBefore(QLocale())
    {
        const char* before = std::setlocale(LC_ALL, nullptr);
        m_cBefore = before ? before : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, name)) {
                m_active = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
                break;
            }
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_ALL, m_cBefore.c_str());
        QLocale::setDefault(m_qtBefore);
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // True when the C library now writes a decimal comma.
    bool active() const { return m_active; }
    static const char* missingText() { return "the de_DE.UTF-8 locale is not installed: run scripts/install-deps"; }

private:
    std::string m_cBefore;
    QLocale m_qtBefore;
    bool m_active = false;
};

} // namespace testenv
