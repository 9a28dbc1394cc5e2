#!/bin/sh
# The library must define exactly one dynamic symbol: createPlugin.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $3}' | sort)
if [ "$symbols" != "createPlugin" ]; then
    echo "exported symbols of $1:"
    echo "$symbols"
    exit 1
fi
