// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Exception.h"

// A failure of the chart pack itself (an unacceptable data source, a bad series index).
class ChartException : public Exception {
public:
    using Exception::Exception;
};
