// Byte strings with value semantics, in the framework's usual interface.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <cstdarg>

// Every operation works on the one std::string member, so the defaulted copy and move give each
// CString its own bytes, and changing one never changes another.
class CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR psz);                   // a value made by MAKEINTRESOURCE loads that string
    CString(LPCSTR pch, int nLength);
    CString(char ch, int nRepeat = 1);
    // Explicit, so a std::string is never turned into a CString silently while an overload is
    // being chosen.
    explicit CString(const std::string& s) : m_s(s) {}
    explicit CString(std::string&& s) : m_s(std::move(s)) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR psz);
    CString& operator=(char ch);

    // The size is narrowed to int, because every position and count in this interface is an int.
    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // Indexes the std::string directly, so nIndex must lie in [0, GetLength()); GetAt, operator[]
    // and SetAt all share this rule.
    char GetAt(int nIndex) const { return m_s[static_cast<size_t>(nIndex)]; }
    char operator[](int nIndex) const { return m_s[static_cast<size_t>(nIndex)]; }
    void SetAt(int nIndex, char ch) { m_s[static_cast<size_t>(nIndex)] = ch; }
    // The pointer comes from c_str(). It is never null, and an empty CString gives an empty
    // string. It stays valid only until the CString is next changed or destroyed.
    operator LPCSTR() const { return m_s.c_str(); }
    LPCSTR GetString() const { return m_s.c_str(); }
    // Returns a reference to the member itself, so it has the same lifetime rule as the LPCSTR
    // conversion.
    const std::string& str() const { return m_s; }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    // A null pointer appends nothing, while the CString and char overloads always append.
    CString& operator+=(LPCSTR psz) { if (psz) m_s += psz; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }

    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const;
    int CollateNoCase(LPCSTR psz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR lpszCharSet) const;
    CString SpanExcluding(LPCSTR lpszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    void TrimRight();
    void TrimRight(char chTarget);
    void TrimRight(LPCSTR lpszTargets);
    void TrimLeft();
    void TrimLeft(char chTarget);
    void TrimLeft(LPCSTR lpszTargets);

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
    int Remove(char chRemove);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // -1 when not found.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(LPCSTR lpszSub) const;
    int Find(LPCSTR lpszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR lpszCharSet) const;

    void Format(LPCSTR lpszFormat, ...);
    void Format(UINT nFormatID, ...);
    void FormatV(LPCSTR lpszFormat, va_list argList);

    // Loads a string resource; FALSE (and the string unchanged) when there is none.
    BOOL LoadString(UINT nID);

    // Writable buffer of at least nMinBufLength characters plus the terminator.
    LPSTR GetBuffer(int nMinBufLength);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    // shrink_to_fit is only a request, so the capacity may stay as it was.
    void FreeExtra() { m_s.shrink_to_fit(); }
    // Gives the same writable buffer as GetBuffer(0); UnlockBuffer has nothing to undo, so the
    // pair only marks a region in calling code.
    LPSTR LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

private:
    // The only state of the class; every member function reads or writes it.
    std::string m_s;
};

// Each comparison is declared for CString on both sides and for LPCSTR on either side, so a
// literal compares without first building a CString.
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);

// The module whose resources string loads use (the program by default).
HINSTANCE AfxGetResourceHandle();
// Changes the module that later string loads read from; it has no effect on strings already
// loaded.
void AfxSetResourceHandle(HINSTANCE hInstResource);

// Replaces "%1" (and "%2") in a format string resource or text.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
void AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString);
