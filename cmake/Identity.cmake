# Who made this program, as the About box shows it. One place, so a fork changes it here alone.
set(VEMTO_AUTHOR_NAME "Команда Вемто" CACHE STRING "Author line of the About box")
set(VEMTO_AUTHOR_EMAIL "team@vemto.example" CACHE STRING "E-mail link of the About box")
set(VEMTO_AUTHOR_WEB "https://vemto.example" CACHE STRING "Web link of the About box")
set(VEMTO_AUTHOR_LOCATION "Россия, Москва" CACHE STRING "Location line of the About box")

function(vemto_identity_definitions target)
  target_compile_definitions(${target} PRIVATE
    VEMTO_AUTHOR_NAME="${VEMTO_AUTHOR_NAME}"
    VEMTO_AUTHOR_EMAIL="${VEMTO_AUTHOR_EMAIL}"
    VEMTO_AUTHOR_WEB="${VEMTO_AUTHOR_WEB}"
    VEMTO_AUTHOR_LOCATION="${VEMTO_AUTHOR_LOCATION}")
endfunction()
