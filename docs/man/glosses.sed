# The English pages name the program's Chinese captions and messages as {{Chinese|English}}. The
# Chinese stands where the output device has its characters (UTF-8); elsewhere, such as under the
# C locale, the English gloss stands instead of characters that troff would have to drop.
1a\
.ie "\\*[.T]"utf8" .ds zh \\\\$1\
.el .ds zh \\\\$2
s/{{\([^|}]*\)|\([^}]*\)}}/\\*[zh "\1" "\2"]/g
