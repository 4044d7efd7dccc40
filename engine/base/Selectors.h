#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Callbacks are a target object and one of its member functions. A member of a
// class derived from Ref converts to these with selector().
using SEL_Schedule = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncI = void (Ref::*)(int);
using SEL_CallFuncO = void (Ref::*)(Ref*);

template <class T>
SEL_Schedule selector(void (T::*f)(float)) {
    return static_cast<SEL_Schedule>(f);
}
template <class T>
SEL_CallFunc selector(void (T::*f)()) {
    return static_cast<SEL_CallFunc>(f);
}
template <class T>
SEL_CallFuncN selector(void (T::*f)(Node*)) {
    return static_cast<SEL_CallFuncN>(f);
}
template <class T>
SEL_CallFuncI selector(void (T::*f)(int)) {
    return static_cast<SEL_CallFuncI>(f);
}
template <class T>
SEL_CallFuncO selector(void (T::*f)(Ref*)) {
    return static_cast<SEL_CallFuncO>(f);
}

}  // namespace eng
