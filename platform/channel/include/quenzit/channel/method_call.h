/*
 * Pairs a method's name with one argument value, so several arguments have to travel as a list or
 * map.
 */
#ifndef QUENZIT_CHANNEL_METHOD_CALL_H
#define QUENZIT_CHANNEL_METHOD_CALL_H

#include "quenzit/channel/encodable_value.h"

#include <string>

namespace quenzit::channel {

struct MethodCall {
    std::string method;
    EncodableValue arguments;

    friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

} // namespace quenzit::channel

#endif
