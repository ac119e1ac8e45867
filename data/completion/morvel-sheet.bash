# bash completion for morvel-sheet                                  -*- shell-script -*-

# The keys --set takes: the [Parametry] keys of the settings file but the grid's.
_morvel_sheet_keys="Szerokosc Wysokosc Margines Powiekszanie DopInfo DopNazw DopWym DopRozm
DopData DopAparat DopObiektyw DopEkspozycja DopTytul DopOcena SkracajNazwy
FontName FontCharSet FontColor FontSize FontBold FontItalic FontUnderline FontStrikeOut
Wyrownanie Tlo PlikTla PlikTlaSc Rozlozenie DodajTyt TytTresc TytPoz TytWyr TytFontName
TytFontCharSet TytFontColor TytFontSize TytFontBold TytFontItalic TytFontUnderline
TytFontStrikeOut Orientacja ProfilKolorow Wygladzanie InneFormaty PlikiRaw Strony Papier
PapierSzerokosc PapierWysokosc PapierPoziomo Dpi MarginesStrony SzkicZeZdjeciami"

_morvel_sheet_options="--output --format --preset --settings --set --title --background --text-colour
--font --columns --rows --grid --pages --paper
--landscape --dpi --page-margin --fit --quality
--sketch --auto-orient --srgb --smooth --all-formats --raw --caption --elide-names --sort --keep-going --strict --quiet --null --jobs --decode-memory --help --version"

_morvel_sheet() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--format=png" into "--format", "=" and "png".
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()
    case $prev in
    -o | --output | -s | --settings)
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --format)
        mapfile -t COMPREPLY < <(compgen -W "jpg png bmp pdf" -- "$cur")
        return
        ;;
    --preset)
        # The built-in presets, the user's, or a preset file.
        local folder=${XDG_CONFIG_HOME:-$HOME/.config}/Morvel/presets name
        local -a names=("Jak dotąd" "Zdjęcia do druku")
        for name in "$folder"/*.ini; do
            [[ -f $name ]] && name=${name##*/} && names+=("${name%.ini}")
        done
        local IFS=$'\n'
        mapfile -t COMPREPLY < <(compgen -W "${names[*]}" -- "$cur"; compgen -f -- "$cur")
        return
        ;;
    --set)
        mapfile -t COMPREPLY < <(compgen -W "$_morvel_sheet_keys" -S "=" -- "$cur")
        compopt -o nospace 2>/dev/null
        return
        ;;
    --paper)
        mapfile -t COMPREPLY < <(compgen -W "A4 A3 A5 Letter Legal" -- "$cur")
        return
        ;;
    --sort)
        mapfile -t COMPREPLY < <(compgen -W "name natural date none" -- "$cur")
        return
        ;;
    --caption)
        return # a comma-separated list of lines
        ;;
    --background | --text-colour)
        mapfile -t COMPREPLY < <(compgen -W "white black grey silver navy" -- "$cur")
        return
        ;;
    --title | --font)
        return # a text
        ;;
    --columns | --rows | --grid | --fit | -q | --quality | -j | --jobs | --decode-memory | --dpi | \
        --page-margin)
        return # a number
        ;;
    esac
    case $cur in
    -*)
        mapfile -t COMPREPLY < <(compgen -W "$_morvel_sheet_options" -- "$cur")
        ;;
    @*)
        mapfile -t COMPREPLY < <(compgen -f -P "@" -- "${cur#@}")
        ;;
    *)
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
    esac
}

complete -o filenames -o bashdefault -F _morvel_sheet morvel-sheet
