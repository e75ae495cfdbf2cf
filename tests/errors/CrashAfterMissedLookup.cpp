// A program that looks up an object by a name never appended and uses what
// it got: the crash it dies of is reported with the lookup that explains it.

#include "quorvelLibrary.h"

using quorvelLibrary::CGameObject;

// Kept out of line and exported so that the report names it.
char ReadFirstByteOfInput();

__attribute__((noinline)) char ReadFirstByteOfInput()
{
    char szName[] = "Input";
    const volatile char* pInput = reinterpret_cast<const volatile char*>(CGameObject::FindObject(szName));
    return *pInput;
}

int main()
{
    return ReadFirstByteOfInput();
}
