# Who made this program, as the About box shows it. One place, so a fork changes it here alone.
# Plain variables rather than cache entries: an edit here reaches every build folder at its next
# configure instead of hiding behind a value an older configure left in the cache.
#
# The e-mail link starts at x 257 in a box 330 pixels wide, so the address must stay within about
# 70 pixels of text. The domain is under ".alt", a top-level name reserved never to resolve, so the
# links can point at nobody else's site or mailbox.
set(VEMTO_AUTHOR_NAME "Команда Вемто")
set(VEMTO_AUTHOR_EMAIL "a@vemto.alt")
set(VEMTO_AUTHOR_WEB "https://vemto.alt")
set(VEMTO_AUTHOR_LOCATION "Россия, Московский регион, Москва")

function(vemto_identity_definitions target)
  target_compile_definitions(${target} PRIVATE
    VEMTO_AUTHOR_NAME="${VEMTO_AUTHOR_NAME}"
    VEMTO_AUTHOR_EMAIL="${VEMTO_AUTHOR_EMAIL}"
    VEMTO_AUTHOR_WEB="${VEMTO_AUTHOR_WEB}"
    VEMTO_AUTHOR_LOCATION="${VEMTO_AUTHOR_LOCATION}")
endfunction()
