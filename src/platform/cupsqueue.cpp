#include "platform/cupsqueue.h"

#include <QLibrary>

namespace cupsqueue {

namespace {

// The printing library's records and calls that are used here (its stable C interface).
struct Option {
    char* name;
    char* value;
};
struct Dest {
    char* name;
    char* instance;
    int isDefault;
    int numOptions;
    Option* options;
};
using GetNamedDest = Dest* (*)(void* http, const char* name, const char* instance);
using GetOption = const char* (*)(const char* name, int numOptions, Option* options);
using FreeDests = void (*)(int numDests, Dest* dests);
using LastError = int (*)();

// The last status that is a success (successful-ok-events-complete).
constexpr int kLastSuccess = 0x0007;

struct Library {
    GetNamedDest getNamedDest = nullptr;
    GetOption getOption = nullptr;
    FreeDests freeDests = nullptr;
    LastError lastError = nullptr;

    Library()
    {
        // Never unloaded: the print support keeps using it.
        QLibrary lib(QStringLiteral("cups"), 2);
        if (!lib.load())
            return;
        getNamedDest = reinterpret_cast<GetNamedDest>(lib.resolve("cupsGetNamedDest"));
        getOption = reinterpret_cast<GetOption>(lib.resolve("cupsGetOption"));
        freeDests = reinterpret_cast<FreeDests>(lib.resolve("cupsFreeDests"));
        lastError = reinterpret_cast<LastError>(lib.resolve("cupsLastError"));
    }
    bool usable() const { return getNamedDest && getOption && freeDests && lastError; }
};

const Library& library()
{
    static const Library lib;
    return lib;
}

} // namespace

State queueState(const QString& queue)
{
    const Library& lib = library();
    if (!lib.usable())
        return State::Unknown;
    if (queue.isEmpty())
        return State::Missing;
    Dest* dest = lib.getNamedDest(nullptr, queue.toUtf8().constData(), nullptr);
    if (!dest)
        return State::Missing;
    const char* accepting = lib.getOption("printer-is-accepting-jobs", dest->numOptions, dest->options);
    const bool refuses = accepting && (qstrcmp(accepting, "false") == 0 || qstrcmp(accepting, "0") == 0);
    // printer-state 5 is "stopped": jobs wait in the queue until it is resumed.
    const char* state = lib.getOption("printer-state", dest->numOptions, dest->options);
    const bool stopped = state && qstrcmp(state, "5") == 0;
    lib.freeDests(1, dest);
    return refuses ? State::NotAccepting : stopped ? State::Paused : State::Accepting;
}

bool lastRequestFailed()
{
    const Library& lib = library();
    return lib.usable() && lib.lastError() > kLastSuccess;
}

} // namespace cupsqueue
