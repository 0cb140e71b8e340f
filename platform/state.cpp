#include "platform/state.h"

namespace vtlplatform {

State& state()
{
    static State* s = new State;
    return *s;
}

}  // namespace vtlplatform
