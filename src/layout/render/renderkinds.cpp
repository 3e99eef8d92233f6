/*
 * Keeps every registered drawing step in one list sorted by order, filled by file-scope registrars
 * at static initialisation; renderKindFor scans it lowest order first and returns the first kind
 * that has both a match and a draw step and whose match accepts the element.
 */
#include "layout/render/renderkinds.h"

#include <algorithm>

namespace {
std::vector<RenderKind>& registry()
{
    // A function-local static, so the list exists before the first registrar in any file uses it,
    // whatever order the files initialise in.
    static std::vector<RenderKind> kinds;
    return kinds;
}
} // namespace

RenderKindRegistrar::RenderKindRegistrar(int order, const char* name, RenderMatch match, RenderStep draw,
                                         RenderPrepare prepare)
{
    auto& kinds = registry();
    const RenderKind k{order, name, match, draw, prepare};
    // Stable: kinds of one order keep the order they registered in.
    const auto at = std::upper_bound(kinds.begin(), kinds.end(), order,
                                     [](int o, const RenderKind& x) { return o < x.order; });
    kinds.insert(at, k);
}

const std::vector<RenderKind>& renderKinds() { return registry(); }

const RenderKind* renderKindFor(const QObject* element)
{
    if (!element)
        return nullptr;
    for (const RenderKind& k : registry())
        if (k.match && k.draw && k.match(element))
            return &k;
    return nullptr;
}
