// Keeps the library of compiled-in default texts non-empty.
int velmoraTextsAnchor = 0;
