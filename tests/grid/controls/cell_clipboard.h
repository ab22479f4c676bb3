// Clipboard helpers of the cell-control window tests: the clipboard read and written as the editor
// does, waiting for another program that holds it a moment (clipboardtest.h).
#pragma once
#include "clipboardtest.h"

// The clipboard's text in a format, empty when it holds none.
inline CString ClipboardText(UINT nFormat = CF_TEXT)
{
    return afxtest::ClipboardText(nFormat);
}

// Puts a text on the clipboard as CF_TEXT alone.
inline void PutOnClipboard(LPCSTR text)
{
    afxtest::PutTextOnClipboard(text);
}
