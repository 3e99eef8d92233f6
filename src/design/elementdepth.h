#pragma once
// How deep elements may stand inside one another (the design base's children are at depth 1). The
// program's own pages are a few levels deep; a layout document with deeper nesting is refused when
// read, and the walkers over every element (writer, renderer, selection) stop descending below it.
inline constexpr int kMaxElementDepth = 64;
