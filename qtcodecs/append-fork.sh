#!/bin/sh
# Appends a component's 1,024-byte registration block to its linked and stripped library: the resource fork,
# zeros up to byte 988, and a trailer that says where the image and the fork lie.
set -eu
library=$1
fork=$2
image=$(stat -c %s "$library")
forkBytes=$(stat -c %s "$fork")
word() { printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)))"; }
{
    cat "$fork"
    head -c $((988 - forkBytes)) /dev/zero
    printf 'data'; word 0; word "$image"
    printf 'rsrc'; word "$image"; word "$forkBytes"
    printf 'mkQuickTime\252'
} >> "$library"
