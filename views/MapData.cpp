/*
 * Keeps the map-data clipboard format id and the last texts this editor wrote for the clipboard
 * and for a drag, and packs and unpacks NUL-terminated text in movable global blocks. Both Pack
 * functions go through NewTextBlock, and both Unpack functions go through BlockText before
 * applying their own checks on the text. Each own-data slot is set and cleared on its own, and
 * IsOwnMapData compares a text against whichever slots are set.
 */
#include "MapData.h"
#include "Reporter.h"
#include <cstring>

namespace {
// g_bRegistered records that GetMapDataFormat has tried the registration, so a failed one, which
// leaves the id 0, is not tried there again.
UINT g_cfMapData = 0;
BOOL g_bRegistered = FALSE;
CString g_ownData[OWN_DATA_USES];
// A slot counts only while its flag is set; ForgetOwnMapData clears the flag and the text
// together.
bool g_hasOwnData[OWN_DATA_USES] = {};
} // namespace

void RememberOwnMapData(OwnMapDataUse use, const CString& text)
{
    g_ownData[use] = text;
    g_hasOwnData[use] = true;
}

void ForgetOwnMapData(OwnMapDataUse use)
{
    g_ownData[use].Empty();
    g_hasOwnData[use] = false;
}

bool IsOwnMapData(const CString& text)
{
    // Checks every slot and returns true when any set slot holds exactly this text.
    for (int i = 0; i < OWN_DATA_USES; ++i)
        if (g_hasOwnData[i] && g_ownData[i] == text)
            return true;
    return false;
}

UINT RegisterMapDataFormat()
{
    // Registering a name that is already registered returns the same id, so calling this after
    // GetMapDataFormat leaves the id unchanged.
    g_cfMapData = ::RegisterClipboardFormatA("Morvane Data");
    g_bRegistered = TRUE;
    if (g_cfMapData == 0)
        Report().Box(MB_OK | MB_ICONEXCLAMATION, "%s",
                     "Could not register the Morvane clipboard format.\nDrag and drop support between maps\n"
                     "will be disabled.");
    return g_cfMapData;
}

UINT GetMapDataFormat()
{
    if (!g_bRegistered) {
        g_cfMapData = ::RegisterClipboardFormatA("Morvane Data");
        g_bRegistered = TRUE;
    }
    return g_cfMapData;
}

namespace {

// A new movable block of the bytes and one NUL after them; null when no memory is left.
HGLOBAL NewTextBlock(const char* text, SIZE_T length)
{
    // The block is one byte longer than the text: a 3-byte "{x}" gives a 4-byte block whose last
    // byte is the NUL.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (!h)
        return nullptr;
    char* p = static_cast<char*>(::GlobalLock(h));
    if (!p) {
        ::GlobalFree(h);
        return nullptr;
    }
    memcpy(p, text, length);
    p[length] = '\0';
    ::GlobalUnlock(h);
    return h;
}

// The text of a block up to its first NUL; false when the block is shorter than two bytes or holds
// no NUL within its size (nothing past the block is read).
bool BlockText(HGLOBAL hData, CString& text)
{
    if (!hData)
        return false;
    const SIZE_T size = ::GlobalSize(hData);
    // A block under two bytes cannot hold one character and its NUL.
    if (size < 2)
        return false;
    const char* p = static_cast<const char*>(::GlobalLock(hData));
    if (!p)
        return false;
    // The search is bounded by the block's own size, so a block with no NUL is refused.
    const void* nul = memchr(p, '\0', size);
    if (nul)
        text = CString(p, static_cast<int>(static_cast<const char*>(nul) - p));
    ::GlobalUnlock(hData);
    return nul != nullptr;
}

} // namespace

HGLOBAL PackMapData(LPCSTR text, SIZE_T length)
{
    // Only text whose first byte is "{" is packed; length counts the text without the NUL that
    // NewTextBlock adds.
    if (!text || length == 0 || text[0] != '{')
        return nullptr;
    return NewTextBlock(text, length);
}

BOOL UnpackMapData(HGLOBAL hData, CString& text)
{
    CString read;
    // Reading into a local keeps the caller's text unchanged whenever the block is refused.
    if (!BlockText(hData, read) || read.IsEmpty() || read[0] != '{')
        return FALSE;
    text = read;
    return TRUE;
}

UINT GetObjectFileFormat()
{
    // The function-local static registers the format once, on the first call.
    static const UINT s_cf = ::RegisterClipboardFormatA("Morvane Object File");
    return s_cf;
}

HGLOBAL PackObjectFilePath(LPCSTR path)
{
    return path && *path ? NewTextBlock(path, strlen(path)) : nullptr;
}

BOOL UnpackObjectFilePath(HGLOBAL hData, CString& path)
{
    CString read;
    if (!BlockText(hData, read) || read.IsEmpty())
        return FALSE;
    path = read;
    return TRUE;
}
