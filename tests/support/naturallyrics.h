#pragma once

// Lyric files of natural sentences in the languages whose code pages detection tells apart from
// GB18030: a few lines each, as a song's lyric file holds them. tests/support/codepages.h
// encodes them.

#include <string_view>

namespace quillamy::test {

// Japanese with kanji among the kana: in EUC-JP its kana have the bytes that GB18030 gives them.
inline constexpr std::u16string_view japaneseSentences =
    u"[ti:駅までの道]\n[ar:山田花子]\n"
    u"[00:01.00]端末の名前を指定します\n"
    u"[00:05.00]朝の電車は今日も満員で、窓の外には雨が降っている\n"
    u"[00:10.00]君と歩いた駅までの道を、ひとりで思い出している\n"
    u"[00:15.00]季節が変わっても、あの約束だけは忘れない\n";

// One line of Japanese, too little for ICU's detector alone to tell EUC-JP from GB18030.
inline constexpr std::u16string_view japaneseLine = u"[00:01.00]端末の名前を指定します\n";

// Korean with syllables that only Windows' code page 949 has (똠, 햏, 쌰), beside common ones.
inline constexpr std::u16string_view koreanSentences =
    u"[ti:여름밤]\n[ar:김민수]\n"
    u"[00:01.00]오늘 저녁에는 똠얌꿍을 먹으러 가자\n"
    u"[00:05.00]햏 하고 웃던 너의 얼굴이 아직도 생각나\n"
    u"[00:10.00]쌰랄라 노래를 부르며 바닷가를 걸었지\n"
    u"[00:15.00]여름밤의 별빛 아래에서 우리는 약속했어\n";

// English with the quotes and accents that Windows writes.
inline constexpr std::u16string_view englishSentences =
    u"[ti:Café on the Corner]\n[ar:The Weekend Band]\n"
    u"[00:01.00]I don’t know why you’re leaving tonight\n"
    u"[00:05.00]She said “Hello” and the rain began to fall\n"
    u"[00:10.00]We’ll meet again at the café on the corner\n"
    u"[00:15.00]It’s only a song, but it’s all that I’ve got\n";

inline constexpr std::u16string_view frenchSentences =
    u"[ti:Le café de la gare]\n[ar:Hélène]\n"
    u"[00:01.00]Je t'attendrai à la gare, même s'il pleut très fort\n"
    u"[00:05.00]L'été est déjà fini, les feuilles tombent doucement\n"
    u"[00:10.00]Où es-tu allée ce soir, ma chère amie ?\n"
    u"[00:15.00]Nous étions si heureux près de la rivière\n";

inline constexpr std::u16string_view germanSentences =
    u"[ti:Über den Wolken]\n[ar:Jürgen]\n"
    u"[00:01.00]Ich höre deine Stimme, wenn der Regen fällt\n"
    u"[00:05.00]Die Straßen sind leer, und die Nächte sind lang\n"
    u"[00:10.00]Wir gehen zusammen über die Brücke am Fluss\n"
    u"[00:15.00]Schön war die Zeit, als wir jünger waren\n";

inline constexpr std::u16string_view spanishSentences =
    u"[ti:La canción del mar]\n[ar:José]\n"
    u"[00:01.00]¿Dónde estás, mi corazón, cuando llega la noche?\n"
    u"[00:05.00]El niño canta una canción junto al mar\n"
    u"[00:10.00]Mañana volveré a la montaña contigo\n"
    u"[00:15.00]Sólo quiero ver tu sonrisa otra vez\n";

inline constexpr std::u16string_view russianSentences =
    u"[ti:Зимний вечер]\n[ar:Анна]\n"
    u"[00:01.00]Я жду тебя у старого моста\n"
    u"[00:05.00]Снег идёт всю ночь, и город спит\n"
    u"[00:10.00]Мы будем вместе, когда придёт весна\n"
    u"[00:15.00]Не забывай меня, мой милый друг\n";

inline constexpr std::u16string_view polishSentences =
    u"[ti:Jesień w mieście]\n[ar:Małgorzata]\n"
    u"[00:01.00]Czekam na ciebie przy starym moście\n"
    u"[00:05.00]Jesień przyszła, liście spadają z drzew\n"
    u"[00:10.00]Zawsze będę pamiętać twój uśmiech\n"
    u"[00:15.00]Księżyc świeci nad rzeką, a ja śpiewam\n";

// Simplified Chinese with several "一" (U+4E00), whose low byte in UTF-16 is zero.
inline constexpr std::u16string_view chineseWithOnes = u"[ti:一生一世]\n"
                                                       u"[00:01.00]一年又一年\n"
                                                       u"[00:05.00]一天一天地等\n"
                                                       u"[00:10.00]我们一起走\n";

// More Simplified Chinese, which stays GB18030.
inline constexpr std::u16string_view chineseSentences =
    u"[ti:故乡的云]\n[ar:王小明]\n"
    u"[00:01.00]天边飘过故乡的云，它不停地向我召唤\n"
    u"[00:05.00]当身边的微风轻轻吹起，有个声音在对我呼唤\n"
    u"[00:10.00]归来吧，归来哟，浪迹天涯的游子\n"
    u"[00:15.00]我已厌倦漂泊，我已厌倦漂泊\n";

} // namespace quillamy::test
