// Message boxes are recorded or printed; with no person at hand, the default
// button answers.
#include <cstdio>

#include "platform/state.h"
#include "platform/user/userstate.h"

using vtlplatform::state;
using vtlplatform::vtlAgentAnswer;

int16_t MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT style)
{
    auto& s = state();
    MessageRecord m{caption ? caption : "", text ? text : "", style};
    if (s.recordMessages)
        s.messages.push_back(m);
    else
        std::fprintf(stderr, "[%s] %s\n", m.caption.c_str(), m.text.c_str());
    if (int16_t answer = vtlAgentAnswer(m)) return answer;
    switch (style & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
    }
}

void MessageBeep(UINT)
{
    ++state().beeps;
}
